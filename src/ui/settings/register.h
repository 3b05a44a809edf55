#pragma once

namespace entourage {
// The settings panel and its widget helpers (idempotent).
void RegisterSettingsTypes();
}  // namespace entourage
