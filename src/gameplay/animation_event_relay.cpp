/*
 * Turns the clip event "Relay", or the operation of the same name, into a GetUp call on the linked
 * player; other events, and a missing player, are ignored.
 */
#include "gameplay/animation_event_relay.h"

#include "gameplay/player_controller.h"
#include "platform/engine/operations.h"

namespace entourage {

void CAnimationEventRelay::Describe(engine::Fields& f) { f("PlayerController", PlayerController); }

void CAnimationEventRelay::OnAnimationEvent(std::string_view function, std::string_view /*state*/) {
  if (function == kRelayEvent) Relay();
}

void CAnimationEventRelay::Operations(engine::OpTable& ops) {
  ops(kRelayEvent, &CAnimationEventRelay::Relay);
}

void CAnimationEventRelay::Relay() {
  if (CPlayerController* player = PlayerController.Get()) player->GetUp();
}

}  // namespace entourage
