// Moves every navigation agent once per frame, after all frame ticks, in registration order.
//
// Each step, for every active and enabled agent: steer (accelerate toward the next corner
// of its path, brake ahead of the stop so it halts within its stopping distance), move over
// the ground plane keeping the object's height, push overlapping agents apart (a uniform
// grid keeps that proportional to who stands near), then turn the object toward its motion.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/nav/separation_grid.h"

namespace engine {

class NavAgent;

class NavService final : public WorldService {
 public:
  explicit NavService(World& world) : Owner(world) {}

  void OnAfterFrameTicks() override;

  // Agents join at creation (or when the service is installed) and leave when destroyed.
  void Add(NavAgent& agent);
  size_t AgentCount() const;

  // One step of `dt` seconds; the frame hook calls it with the frame delta.
  void Step(float dt);

 private:
  friend class NavAgent;
  void Steer(NavAgent& agent, size_t i, float dt);
  void Separate();
  void Apply(NavAgent& agent, size_t i, float dt);
  void Compact();
  // glm::inverse(m), remembered for the last matrix asked about: agents share parents.
  const glm::mat4& InverseOf(const glm::mat4& m);

  World& Owner;
  std::vector<Ref<NavAgent>> Agents;  // registration order; null once destroyed
  // Parallel to Agents: the agent itself until it is destroyed (its destructor clears its
  // entry), so the per-step pass reads no Ref.
  std::vector<NavAgent*> Raw;
  // Per-step scratch, indexed like Active; kept so a steady frame allocates nothing.
  std::vector<NavAgent*> Active;
  std::vector<glm::vec2> Start;
  std::vector<glm::vec2> Next;
  std::vector<glm::vec2> Push;
  std::vector<glm::vec3> Steering;
  std::vector<float> Radii;        // SafeRadius of each agent, read once per step
  std::vector<float> PushWeights;  // 1 for an agent that separation pushes, else 0
  SeparationGrid Grid;
  glm::mat4 InverseFor{1};
  glm::mat4 Inverse{1};
  bool InverseKnown = false;
};

}  // namespace engine
