// The scene sequencing and persistent-data component types, for scene files and prefabs.
#pragma once

namespace entourage {

// Idempotent.
void RegisterAppPersistenceTypes();

}  // namespace entourage
