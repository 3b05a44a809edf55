// Checks of content that need the game's own rules, run by check-content on every scene and
// prefab beside the engine's load errors.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/content.h"

namespace engine {
class SceneObject;
}

namespace entourage {

// Every creation station (CFuser) under `root` must fuse whatever its slots can be filled
// with: each choice of as many items as it has slots, from the item types of the props
// (CCombinableItem) under `root`, must match one of its recipes, or creation would be stuck
// with full slots. Each combination no recipe accepts is one error on the station.
void CheckCreationStations(const std::string& file, const engine::SceneObject& root,
                           std::vector<engine::LoadError>& errors);

}  // namespace entourage
