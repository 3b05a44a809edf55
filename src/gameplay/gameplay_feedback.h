// What the player hears and feels of the game: the vibration manager's pulses for a follower
// joining and for the dissolve after a character is made, and the game's sounds (a tap, the
// fuse, a follower joining, a gate opening, a coin, a fall, the win and the fail, a prop that
// cannot be placed, and the main menu's loop), each a clip list played round robin on this object's
// audio source.
//
// It sits on the application's object of a level scene; the pieces of the game find it by its
// interfaces, so a scene without it stays silent and still.
#pragma once

#include "gameplay/attraction_partners.h"
#include "gameplay/player_partners.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/feedback/sound.h"

namespace entourage {

// The sounds the pieces of the play area ask for.
class IGameplaySounds {
 public:
  virtual ~IGameplaySounds() = default;
  virtual void PlayGateOpened() = 0;
  virtual void PlayFall() = 0;
};

// What the creation area asks for when a tapped prop cannot be placed.
class ICreationFeedback {
 public:
  virtual ~ICreationFeedback() = default;
  virtual void ItemRefused() = 0;
};

class CGameplayFeedback : public engine::Component,
                          public IAttractionHaptics,
                          public IPlayerHaptics,
                          public IGameplaySounds,
                          public ICreationFeedback {
  ENGINE_TYPE(CGameplayFeedback)
 public:
  engine::Ref<engine::AudioSource> Output;     // one-shots
  engine::Ref<engine::AudioSource> MenuMusic;  // the main menu's loop
  CAudioVariant TapSound;
  CAudioVariant FuseSound;
  CAudioVariant JoinSound;
  CAudioVariant GateSound;
  CAudioVariant CoinSound;
  CAudioVariant FallSound;
  CAudioVariant WinSound;
  CAudioVariant FailSound;
  CAudioVariant MenuLoop;
  CAudioVariant RefuseSound;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

  void HapticSoftImpact() override;   // a follower joins
  void HapticLightImpact() override;  // the dissolve after the character is made
  void PlayGateOpened() override;
  void PlayFall() override;
  void ItemRefused() override;  // a warning pulse and the refusal sound

 private:
  void Play(CAudioVariant& list);

  int CoinCount = -1;
  int EndState = -1;
  bool MenuPlaying = false;
};

}  // namespace entourage
