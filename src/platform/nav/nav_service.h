// Moves every navigation agent once per frame, after all frame ticks, in registration order.
//
// Each step, for every active and enabled agent: steer (accelerate toward the next corner
// of its path, brake ahead of the stop so it halts within its stopping distance), move over
// the ground plane keeping the object's height, push overlapping agents apart (a uniform
// grid keeps that proportional to who stands near), then turn the object toward its motion.
//
// Most of a crowd stands still: an agent whose step neither steers nor moves it, with nobody
// in reach, gets no push and gives none. Such agents are kept in a grid of their own, built
// again only once many have left it or the agents changed; each step the pairs are looked
// for among the others alone, with every standing agent in reach of one of them, or of
// another standing agent, taken in. Those are the only pairs whose push is not zero, and in a
// grid of some of the agents the pairs among them come in the order a grid of all gives, so
// every push adds up as it would.
#pragma once

#include <cstdint>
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

  // Off: every agent is looked at for pairs every step (for comparing runs with and without
  // the standing grid).
  static inline bool StandingGridAllowed = true;

 private:
  friend class NavAgent;
  void Steer(NavAgent& agent, size_t i, float dt);
  void Separate();
  // The standing agents: which are still as the standing grid has them, and that grid built
  // again when too many are not.
  void SortStanding(float cell);
  void BuildStanding(float cell);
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
  // Indexed like Active: standing this step (steering nothing, stepping nowhere), in the
  // standing grid as it stands now, and taken into this step's separation.
  std::vector<std::uint8_t> StandsNow;
  std::vector<std::uint8_t> Standing;
  std::vector<std::uint8_t> Joins;
  std::vector<std::uint32_t> Members;  // the agents taken in, in order
  // The standing grid and what it was built from (indexed like Active then).
  SeparationGrid StandingGrid;
  std::vector<NavAgent*> StandingFor;
  std::vector<glm::vec2> StandingAt;
  std::vector<float> StandingRadius;
  std::vector<std::uint8_t> InStanding;
  std::vector<std::uint32_t> Crowded;  // standing agents with another standing one in reach
  float StandingCell = 0;
  size_t ReservedFor = 0;  // the agent count the scratch and the grids have room for
  bool StandingBuilt = false;
  glm::mat4 InverseFor{1};
  glm::mat4 Inverse{1};
  bool InverseKnown = false;
};

}  // namespace engine
