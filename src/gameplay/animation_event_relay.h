// Sits on a player body's animator object and hands the end of the fall clip (its clip
// event "Relay") to the player controller, which gets the character up.
#pragma once

#include <string_view>

#include "platform/anim/animation_event_receiver.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

class CPlayerController;

class CAnimationEventRelay : public engine::Component, public engine::AnimationEventReceiver {
  ENGINE_TYPE(CAnimationEventRelay)
 public:
  static constexpr std::string_view kRelayEvent = "Relay";

  engine::Ref<CPlayerController> PlayerController;

  void Describe(engine::Fields& f) override;
  void OnAnimationEvent(std::string_view function, std::string_view state) override;
  bool HearsEvent(std::string_view function) const override { return function == kRelayEvent; }
  static void Operations(engine::OpTable& ops);

  void Relay();
};

}  // namespace entourage
