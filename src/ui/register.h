// The HUD library's component types, for scene files and prefabs.
#pragma once

namespace entourage {

// Registers the gameplay HUD base. Idempotent.
void RegisterUiBaseTypes();

}  // namespace entourage
