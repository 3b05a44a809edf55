#pragma once

namespace entourage {
// The ads manager and the local ads provider (idempotent).
void RegisterAdsTypes();
}  // namespace entourage
