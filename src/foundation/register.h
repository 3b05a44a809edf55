// The foundation's component types, for scene files and prefabs.
#pragma once

namespace entourage {

// Idempotent.
void RegisterFoundationTypes();

}  // namespace entourage
