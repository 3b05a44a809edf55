/*
 * Keeps the path and velocity that NavService reads and writes when it steps an agent. A path is a
 * list of corners with a cursor: NavService::Steer advances the cursor, heads for the corner it
 * points at and brakes by the distance left. Points and velocities that are not finite are turned
 * away before any agent state changes. Distances ignore height.
 */
#include "platform/nav/nav_agent.h"

#include <cmath>
#include <cstring>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_service.h"

namespace engine {
namespace {

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float GroundDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

void NavAgent::Describe(Fields& f) {
  f("Speed", Speed);
  f("AngularSpeed", AngularSpeed);
  f("Acceleration", Acceleration);
  f("StoppingDistance", StoppingDistance);
  f("AutoBraking", AutoBraking);
  f("Radius", Radius);
  f("Separation", Separation);
  f("UpdateRotation", UpdateRotation);
}

NavAgent::~NavAgent() {
  // Step passes over a null entry and has Compact drop it. Compact also rewrites ServiceSlot as
  // entries shift, so the index still fits here.
  if (Service) Service->Raw[ServiceSlot] = nullptr;
}

void NavAgent::OnCreate() {
  if (NavService* service = GetWorld().GetService<NavService>()) service->Add(*this);
}

void NavAgent::OnDeactivate() {
  // Switched off or hidden: whoever switches it back on finds it at rest where it stands.
  Velocity = {0, 0, 0};
  VelocityOverride = false;
}

bool NavAgent::SetDestination(glm::vec3 point) {
  if (!IsFinite(point)) return false;
  // Corners may still hold an older path; with a count of 1, CornerAt reads FirstCorner instead.
  FirstCorner = point;
  CornerCount = 1;
  NextCorner = 0;
  PathActive = true;
  return true;
}

bool NavAgent::IsHeadingStraightFor(glm::vec3 point) const {
  // A bitwise match, so 0.0 and -0.0 count as different points.
  return PathActive && CornerCount == 1 && NextCorner == 0 &&
         std::memcmp(&FirstCorner, &point, sizeof point) == 0;
}

glm::vec3 NavAgent::GetDestination() const {
  return PathActive ? CornerAt(CornerCount - 1) : GetPosition();
}

bool NavAgent::CalculatePath(glm::vec3 point, NavPath& out) const {
  out.Corners.clear();
  if (!IsFinite(point)) return false;
  out.Corners.push_back(point);
  return true;
}

bool NavAgent::SetPath(const NavPath& path) {
  if (path.Corners.empty()) return false;
  // Checked in full before the first write, so a refused path leaves the current one in force.
  for (glm::vec3 c : path.Corners)
    if (!IsFinite(c)) return false;
  Corners = path.Corners;
  CornerCount = Corners.size();
  FirstCorner = Corners.front();
  NextCorner = 0;
  PathActive = true;
  return true;
}

void NavAgent::ResetPath() {
  PathActive = false;
  Corners.clear();
  CornerCount = 0;
  NextCorner = 0;
}

float NavAgent::GetRemainingDistance() const { return RemainingFrom(GetPosition()); }

float NavAgent::RemainingFrom(glm::vec3 position) const {
  if (!PathActive) return 0;
  float total = GroundDistance(position, CornerAt(NextCorner));
  // From (0,0,0) with corners (3,0,0) and (3,0,4) ahead, this gives 3 + 4 = 7.
  for (size_t i = NextCorner + 1; i < CornerCount; ++i)
    total += GroundDistance(Corners[i - 1], Corners[i]);
  return total;
}

void NavAgent::SetVelocity(glm::vec3 velocity) {
  if (!IsFinite(velocity)) return;
  Velocity = {velocity.x, 0, velocity.z};
  // Makes the next Steer take this velocity as it is, without acceleration or the Speed cap; Steer
  // then clears the flag.
  VelocityOverride = true;
}

glm::vec3 NavAgent::GetPosition() const { return GetSceneObject().GetPosition(); }

void NavAgent::Warp(glm::vec3 position) {
  if (!IsFinite(position)) return;
  GetSceneObject().SetPosition(position);
  Velocity = {0, 0, 0};
  VelocityOverride = false;
}

void NavAgent::Move(glm::vec3 offset) {
  if (!IsActiveAndEnabled() || !IsFinite(offset)) return;
  GetSceneObject().SetPosition(GetPosition() + glm::vec3(offset.x, 0, offset.z));
}

glm::vec3 NavAgent::SteeringTarget() const { return CornerAt(NextCorner); }

void NavAgent::AdvanceCorner(glm::vec3 position, float reach) {
  // Stops at the last corner however close it is, so NextCorner stays a valid index.
  while (NextCorner + 1 < CornerCount && GroundDistance(position, CornerAt(NextCorner)) <= reach)
    ++NextCorner;
}

}  // namespace engine
