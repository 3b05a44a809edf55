// A navigation agent: walks its scene object over the ground plane toward a destination.
//
// The agent only keeps intent (destination, speed, stopping distance, velocity); the
// NavService moves every agent once per frame, after all frame ticks. Queries are live:
// the remaining distance is measured from where the object stands now to the path set
// now, so a destination or stopping distance set earlier in a frame is what a test later
// in the same frame sees. A disabled agent moves nothing, and its transform is free to set.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class NavService;

// Points to pass in order; the last one is the destination. The start is not included.
struct NavPath {
  std::vector<glm::vec3> Corners;
};

class NavAgent : public Component {
  ENGINE_TYPE(NavAgent)
 public:
  float Speed = 3.5f;             // metres per second at full stride
  float AngularSpeed = 120.0f;    // degrees per second the body turns toward its motion
  float Acceleration = 8.0f;      // metres per second squared, speeding up and braking
  float StoppingDistance = 0.0f;  // the agent brakes to a halt within this of the destination
  bool AutoBraking = true;        // slow down ahead of the stop instead of overshooting it
  float Radius = 0.5f;            // personal space kept from other agents
  bool Separation = true;         // whether other agents push this one aside
  bool UpdateRotation = true;     // whether the agent turns its object to face its motion

  ~NavAgent() override;
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnDeactivate() override;

  // Paths. A straight path is computed at once; none exists to a non-finite point.
  bool SetDestination(glm::vec3 point);
  glm::vec3 GetDestination() const;
  bool CalculatePath(glm::vec3 point, NavPath& out) const;
  bool SetPath(const NavPath& path);
  void ResetPath();
  bool HasPath() const { return PathActive; }
  // The path is the single leg to `point` that SetDestination(point) sets (the very same bits).
  bool IsHeadingStraightFor(glm::vec3 point) const;
  // Along the path from the object's current position; 0 without a path.
  float GetRemainingDistance() const;

  float GetSpeed() const { return Speed; }
  void SetSpeed(float speed) { Speed = speed < 0 ? 0 : speed; }
  float GetStoppingDistance() const { return StoppingDistance; }
  void SetStoppingDistance(float distance) { StoppingDistance = distance < 0 ? 0 : distance; }

  // A stopped agent brakes and keeps its path until resumed.
  bool IsStopped() const { return Stopped; }
  void SetStopped(bool stopped) { Stopped = stopped; }

  // The velocity the agent moved with over the last step. A velocity set in a frame is
  // the one the agent moves with in that frame; steering takes over from it afterwards.
  glm::vec3 GetVelocity() const { return Velocity; }
  void SetVelocity(glm::vec3 velocity);

  glm::vec3 GetPosition() const;
  // Places the agent at once (any height), at rest; the path is kept.
  void Warp(glm::vec3 position);
  // Moves the agent at once by `offset` over the ground plane; nothing while disabled.
  void Move(glm::vec3 offset);

 private:
  friend class NavService;
  glm::vec3 SteeringTarget() const;
  // GetRemainingDistance for the agent standing at `position` (its object's position now).
  float RemainingFrom(glm::vec3 position) const;
  void AdvanceCorner(glm::vec3 position, float reach);

  const glm::vec3& CornerAt(size_t i) const { return CornerCount == 1 ? FirstCorner : Corners[i]; }

  // A path of one corner (a destination, set every frame by most walkers) is kept in the
  // agent itself, so reading it touches no other memory; longer paths use Corners, reused.
  glm::vec3 FirstCorner{0, 0, 0};
  std::vector<glm::vec3> Corners;
  size_t CornerCount = 0;
  size_t NextCorner = 0;
  bool PathActive = false;
  bool Stopped = false;
  bool VelocityOverride = false;
  bool Registered = false;
  glm::vec3 Velocity{0, 0, 0};
  NavService* Service = nullptr;
  size_t ServiceSlot = 0;
};

}  // namespace engine
