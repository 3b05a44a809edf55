// The application flow's component types (app, game session, levels), for scene files.
#pragma once

namespace entourage {

// Idempotent.
void RegisterAppFlowTypes();

}  // namespace entourage
