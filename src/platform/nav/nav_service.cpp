#include "platform/nav/nav_service.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "platform/engine/scene_object.h"
#include "platform/nav/nav_agent.h"

namespace engine {
namespace {

// Overlap removed per step, split between the two agents; below 1 so that crowds settle
// over a few frames instead of bouncing.
constexpr float kPushShare = 0.6f;
// Below this steering speed an agent keeps its heading rather than spin on the spot.
constexpr float kTurnMinSpeed = 1e-3f;

glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float max_delta) {
  glm::vec2 d = to - from;
  float len = glm::length(d);
  if (len <= max_delta || len < 1e-9f) return to;
  return from + d * (max_delta / len);
}

glm::vec2 ClampLength(glm::vec2 v, float max_length) {
  float len = glm::length(v);
  if (len > max_length && len > 0) return v * (max_length / len);
  return v;
}

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float SafeRadius(const NavAgent& a) {
  return a.Radius > 0 && std::isfinite(a.Radius) ? a.Radius : 0;
}

// Two agents on the very same spot part along a direction fixed by who they are.
glm::vec2 PartingDirection(size_t i, size_t j) {
  const float angle = static_cast<float>(i * 31 + j) * 2.3999632f;  // golden angle, radians
  return {std::cos(angle), std::sin(angle)};
}

void TurnToward(SceneObject& object, glm::vec3 direction, float max_degrees) {
  const glm::vec3 forward = object.GetForward();
  const float current = glm::degrees(std::atan2(forward.x, forward.z));
  const float target = glm::degrees(std::atan2(direction.x, direction.z));
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  const float turn = std::clamp(delta, -max_degrees, max_degrees);
  object.SetRotation(glm::angleAxis(glm::radians(current + turn), glm::vec3(0, 1, 0)));
}

}  // namespace

const glm::mat4& NavService::InverseOf(const glm::mat4& m) {
  if (!InverseKnown || std::memcmp(&m, &InverseFor, sizeof m) != 0) {
    InverseFor = m;
    Inverse = glm::inverse(m);
    InverseKnown = true;
  }
  return Inverse;
}

void NavService::Add(NavAgent& agent) {
  if (agent.Registered) return;
  agent.Registered = true;
  agent.Service = this;
  agent.ServiceSlot = Agents.size();
  Agents.emplace_back(&agent);
  Raw.push_back(&agent);
}

size_t NavService::AgentCount() const {
  return static_cast<size_t>(
      std::count_if(Agents.begin(), Agents.end(), [](const Ref<NavAgent>& r) { return bool(r); }));
}

void NavService::OnAfterFrameTicks() { Step(static_cast<float>(Owner.GetTime().GetDeltaTime())); }

void NavService::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < Agents.size(); ++i) {
    NavAgent* agent = Raw[i];
    if (!agent || !Agents[i]) continue;
    agent->ServiceSlot = out;
    Raw[out] = agent;
    Agents[out++] = std::move(Agents[i]);
  }
  Agents.resize(out);
  Raw.resize(out);
}

void NavService::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Active.clear();
  // Sized for every agent, then cut to the active ones: capacity stays, nothing allocates.
  Start.resize(Agents.size());
  Next.resize(Agents.size());
  Steering.resize(Agents.size());
  Radii.resize(Agents.size());
  PushWeights.resize(Agents.size());
  StandsNow.resize(Agents.size());
  bool gone = false;
  // An agent is steered as soon as it is found active: steering reads and writes that agent
  // alone, so one pass over the agents does both while each is at hand.
  // The agents a few places ahead are asked for (a live one's memory only; a prefetch
  // changes nothing but when memory arrives).
  constexpr size_t kAhead = 8;
  const size_t count = Agents.size();
  for (size_t k = 0; k < count; ++k) {
    if (k + kAhead < count)
      if (const NavAgent* far = Raw[k + kAhead]) __builtin_prefetch(far);
    if (k + kAhead / 2 < count)
      if (const NavAgent* near = Raw[k + kAhead / 2]) __builtin_prefetch(&near->GetSceneObject());
    NavAgent* agent = Raw[k];
    if (!agent) {
      gone = true;
    } else if (agent->IsActiveAndEnabled() && !agent->IsDestroyQueued()) {
      Active.push_back(agent);
      Steer(*agent, Active.size() - 1, dt);
    }
  }
  const size_t n = Active.size();
  Start.resize(n);
  Next.resize(n);
  Steering.resize(n);
  Radii.resize(n);
  PushWeights.resize(n);
  StandsNow.resize(n);
  if (gone) Compact();
  Separate();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&Active[i + kAhead]->GetSceneObject());
    Apply(*Active[i], i, dt);
  }
}

void NavService::Steer(NavAgent& a, size_t i, float dt) {
  Radii[i] = SafeRadius(a);
  PushWeights[i] = a.Separation ? 1.0f : 0.0f;
  const glm::vec3 p = a.GetPosition();
  Start[i] = {p.x, p.z};
  Next[i] = Start[i];
  Steering[i] = {0, 0, 0};
  StandsNow[i] = 0;
  if (!IsFinite(Start[i])) return;

  glm::vec2 velocity{a.Velocity.x, a.Velocity.z};
  const bool overridden = a.VelocityOverride;
  a.VelocityOverride = false;
  const bool steering_to_path = a.PathActive && !a.Stopped && !overridden;
  if (!overridden) {
    const float accel =
        a.Acceleration > 0 ? a.Acceleration : std::numeric_limits<float>::infinity();
    const float speed = a.Speed > 0 && std::isfinite(a.Speed) ? a.Speed : 0;
    glm::vec2 desired{0, 0};
    if (steering_to_path) {
      a.AdvanceCorner(p, std::max(0.05f, speed * dt));
      const glm::vec3 t = a.SteeringTarget();
      const glm::vec2 to{t.x - p.x, t.z - p.z};
      const float dist = glm::length(to);
      // The stopping distance read here is the one set during this frame's ticks.
      const float margin = a.RemainingFrom(p) - a.GetStoppingDistance();
      if (margin > 0 && dist > 1e-5f) {
        float cap = speed;
        if (a.AutoBraking && std::isfinite(accel))
          cap = std::min(cap, std::sqrt(2 * accel * margin));
        desired = to * (cap / dist);
      }
    }
    velocity = ClampLength(MoveTowards(velocity, desired, accel * dt), speed);
  }
  Steering[i] = {velocity.x, 0, velocity.y};

  glm::vec2 step = velocity * dt;
  if (steering_to_path && a.NextCorner + 1 == a.CornerCount) {
    // On the last leg the agent never runs past the destination itself.
    const glm::vec3 t = a.SteeringTarget();
    const float dist = glm::length(glm::vec2(t.x - p.x, t.z - p.z));
    step = ClampLength(step, dist);
  }
  Next[i] = Start[i] + step;
  StandsNow[i] = SameBits(Steering[i], glm::vec3(0, 0, 0)) &&
                 std::memcmp(&Next[i], &Start[i], sizeof Next[i]) == 0;
}

void NavService::Separate() {
  const size_t n = Active.size();
  if (n < 2) return;
  float max_radius = 0;
  for (float r : Radii) max_radius = std::max(max_radius, r);
  if (max_radius <= 0) return;
  const float cell = 2 * max_radius;
  if (n > ReservedFor) {
    // The grid of the agents taken in holds some of the agents at a time, a different some
    // each step: room for all of them at once, so a steady crowd allocates nothing.
    ReservedFor = n;
    Members.reserve(n);
    Joins.reserve(n);
    Standing.reserve(n);
    Crowded.reserve(n);
    Grid.Reserve(n, 0);
    StandingGrid.Reserve(n, 0);
  }
  SortStanding(cell);
  // Taken in: every agent not standing as the standing grid has it, every standing one with
  // another in reach, and every standing one in reach of an agent taken in for the first reason.
  Joins.assign(n, 0);
  for (size_t i = 0; i < n; ++i) Joins[i] = Standing[i] ? 0 : 1;
  for (std::uint32_t c : Crowded)
    if (Standing[c]) Joins[c] = 1;
  for (size_t i = 0; i < n; ++i) {
    if (Standing[i]) continue;
    StandingGrid.ForEachNearPoint(Next[i], [&](std::uint32_t s) {
      if (!Standing[s] || Joins[s]) return;
      if (glm::length(Next[i] - Next[s]) < Radii[i] + Radii[s]) Joins[s] = 1;
    });
  }
  Members.clear();
  for (size_t i = 0; i < n; ++i)
    if (Joins[i]) Members.push_back(static_cast<std::uint32_t>(i));
  Grid.Build(Next, Members, cell);
  Push.assign(n, glm::vec2(0, 0));
  Grid.ForEachNearPair([&](size_t i, size_t j) {
    const float reach = Radii[i] + Radii[j];
    const glm::vec2 d = Next[i] - Next[j];
    const float dist = glm::length(d);
    if (dist >= reach) return;
    const float wa = PushWeights[i];
    const float wb = PushWeights[j];
    if (wa + wb == 0) return;
    const glm::vec2 dir =
        dist > 1e-6f ? d / dist : PartingDirection(std::min(i, j), std::max(i, j));
    const glm::vec2 push = dir * ((reach - dist) * kPushShare / (wa + wb));
    Push[i] += push * wa;
    Push[j] -= push * wb;
  });
  // One step moves an agent by at most its own radius, however many push it at once.
  for (size_t i = 0; i < n; ++i) Next[i] += ClampLength(Push[i], Radii[i]);
}

void NavService::SortStanding(float cell) {
  const size_t n = Active.size();
  Standing.assign(n, 0);
  if (!StandingGridAllowed) {
    StandingBuilt = false;
    Crowded.clear();
    return;
  }
  // The grid holds the agents by their places in Active: it is only good while those stay.
  const bool same_agents = StandingBuilt && cell <= StandingCell && StandingFor.size() == n &&
                           std::equal(Active.begin(), Active.end(), StandingFor.begin());
  size_t strays = 0;
  if (same_agents) {
    for (size_t i = 0; i < n; ++i) {
      Standing[i] = InStanding[i] && StandsNow[i] &&
                    std::memcmp(&Start[i], &StandingAt[i], sizeof Start[i]) == 0 &&
                    std::memcmp(&Radii[i], &StandingRadius[i], sizeof Radii[i]) == 0;
      strays += InStanding[i] && !Standing[i] ? 1 : 0;
      strays += StandsNow[i] && !InStanding[i] ? 1 : 0;
    }
  }
  constexpr size_t kStraysAnyway = 64;
  if (same_agents && strays <= std::max(kStraysAnyway, n / 16)) return;
  BuildStanding(cell);
  for (size_t i = 0; i < n; ++i) Standing[i] = InStanding[i];
}

void NavService::BuildStanding(float cell) {
  const size_t n = Active.size();
  StandingFor.assign(Active.begin(), Active.end());
  StandingAt.assign(Start.begin(), Start.end());
  StandingRadius.assign(Radii.begin(), Radii.end());
  InStanding.assign(n, 0);
  Members.clear();
  for (size_t i = 0; i < n; ++i)
    if (StandsNow[i] && IsFinite(Start[i])) {
      InStanding[i] = 1;
      Members.push_back(static_cast<std::uint32_t>(i));
    }
  StandingGrid.Build(Start, Members, cell);
  StandingCell = cell;
  StandingBuilt = true;
  // The agents taken in stand inside the area of the standing ones, mostly.
  Grid.Reserve(0, StandingGrid.RankCellCount());
  // Standing agents in reach of one another push each other: they are always taken in.
  Crowded.clear();
  Joins.assign(n, 0);
  StandingGrid.ForEachNearPair([&](size_t i, size_t j) {
    if (glm::length(Start[i] - Start[j]) >= Radii[i] + Radii[j]) return;
    Joins[i] = 1;
    Joins[j] = 1;
  });
  for (size_t i = 0; i < n; ++i)
    if (Joins[i]) Crowded.push_back(static_cast<std::uint32_t>(i));
}

void NavService::Apply(NavAgent& a, size_t i, float dt) {
  if (!IsFinite(Next[i]) || !IsFinite(Start[i])) return;
  SceneObject& object = a.GetSceneObject();
  const glm::vec3 now = object.GetPosition();
  const glm::vec3 to{Next[i].x, now.y, Next[i].y};
  // The local position SetPosition would store, with the parent's inverse shared by every
  // agent under the same parent; an agent at rest, whose local position would not change, is
  // left as it is rather than have its whole subtree marked for a new world transform.
  if (const SceneObject* parent = object.GetParent()) {
    const glm::vec3 local = glm::vec3(InverseOf(parent->GetLocalToWorld()) * glm::vec4(to, 1));
    if (!SameBits(local, object.GetLocalPosition())) object.SetLocalPosition(local);
  } else if (!SameBits(to, now)) {
    object.SetPosition(to);
  }
  const glm::vec3 steering = Steering[i];
  const float limit = std::max(a.Speed, glm::length(steering));
  const glm::vec2 moved = ClampLength((Next[i] - Start[i]) / dt, limit);
  a.Velocity = {moved.x, 0, moved.y};
  if (a.UpdateRotation && glm::length(steering) > kTurnMinSpeed)
    TurnToward(object, steering, std::max(0.0f, a.AngularSpeed) * dt);
}

}  // namespace engine
