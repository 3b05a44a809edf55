// The attraction game's types for scene files and prefabs: the pheromone emitter and
// follower, the level manager, the spawner, the bystander's controller, the solution
// assigner, the target follower and the spectators, with the character, physics, navigation
// and animation types they are built from. Idempotent.
#pragma once

namespace entourage {

void RegisterAttractionTypes();

}  // namespace entourage
