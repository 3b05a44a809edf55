// The HUD library's component types, for scene files and prefabs.
#pragma once

namespace entourage {

// Registers the gameplay HUD base and its companions (reward data, popup movers, visibility
// group, clip player). Idempotent.
void RegisterUiBaseTypes();

}  // namespace entourage
