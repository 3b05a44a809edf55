#include "gameplay/animation_event_relay.h"

#include "gameplay/player_controller.h"

namespace entourage {

void CAnimationEventRelay::Describe(engine::Fields& f) { f("PlayerController", PlayerController); }

void CAnimationEventRelay::OnAnimationEvent(std::string_view function, std::string_view /*state*/) {
  if (function == kRelayEvent) Relay();
}

bool CAnimationEventRelay::Invoke(std::string_view operation) {
  if (operation != kRelayEvent) return engine::Component::Invoke(operation);
  Relay();
  return true;
}

void CAnimationEventRelay::Relay() {
  if (CPlayerController* player = PlayerController.Get()) player->GetUp();
}

}  // namespace entourage
