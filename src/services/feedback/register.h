#pragma once

namespace entourage {
// Haptics, sound and the app review prompt (idempotent).
void RegisterFeedbackTypes();
}  // namespace entourage
