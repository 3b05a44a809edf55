// The effects library's component types, for scene files and prefabs.
#pragma once

namespace entourage {

// Registers the camera shaker, the fever shaker, the effect managers and the life
// controller. Idempotent.
void RegisterEffectsTypes();

}  // namespace entourage
