/*
 * Turns gameplay events and polled state into clips and vibration pulses. Calls from other
 * gameplay code act at once, while the frame tick compares the coin count, level outcome and
 * visible panel with what it kept from the previous tick and reacts to changes. One-shot clips
 * share the Play helper and one source; the menu loop has its own source, so stopping it leaves
 * the one-shots alone.
 */
#include "gameplay/gameplay_feedback.h"

#include "app/game_manager_base.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "services/feedback/vibration_manager.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {

void CGameplayFeedback::Describe(engine::Fields& f) {
  f("Output", Output);
  f("MenuMusic", MenuMusic);
  f("TapSound", TapSound);
  f("FuseSound", FuseSound);
  f("JoinSound", JoinSound);
  f("GateSound", GateSound);
  f("CoinSound", CoinSound);
  f("FallSound", FallSound);
  f("WinSound", WinSound);
  f("FailSound", FailSound);
  f("MenuLoop", MenuLoop);
  f("RefuseSound", RefuseSound);
}

void CGameplayFeedback::Play(CAudioVariant& list) {
  if (engine::AudioSource* source = Output.Get())
    list.PlayNext(*source, static_cast<float>(GetWorld().GetTime().GetTime()));
}

void CGameplayFeedback::HapticSoftImpact() {
  if (CVibrationManager* vibration = CVibrationManager::Instance.Get())
    vibration->Haptic(EHapticTypes::SoftImpact);
  Play(JoinSound);
}

void CGameplayFeedback::HapticLightImpact() {
  if (CVibrationManager* vibration = CVibrationManager::Instance.Get())
    vibration->Haptic(EHapticTypes::LightImpact);
  Play(FuseSound);
}

void CGameplayFeedback::PlayGateOpened() { Play(GateSound); }

void CGameplayFeedback::PlayFall() { Play(FallSound); }

void CGameplayFeedback::ItemRefused() {
  if (CVibrationManager* vibration = CVibrationManager::Instance.Get())
    vibration->Haptic(EHapticTypes::Warning);
  Play(RefuseSound);
}

void CGameplayFeedback::OnFrameTick() {
  if (GetWorld().GetInput().WasPointerPressed()) Play(TapSound);

  const CGameplayUIBase* hud = CGameplayUIBase::Instance.Get();
  if (hud) {
    const int coins = hud->GetRewardSoundPlayCount();
    // CoinCount starts at -1, so the first reading only sets the baseline. A jump from 3 to 5
    // within one frame plays one sound; a drop plays none but lowers the baseline.
    if (CoinCount >= 0 && coins > CoinCount) Play(CoinSound);
    CoinCount = coins;
  }

  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  // -1 is no manager, 0 undecided, 1 won, 2 failed. Keeping the code in EndState makes an outcome
  // sound once, not every frame.
  const int end = !game ? -1 : game->GetIsLevelWin() ? 1 : game->GetIsLevelFailed() ? 2 : 0;
  if (end != EndState) {
    if (end == 1) Play(WinSound);
    if (end == 2) Play(FailSound);
    EndState = end;
  }

  const bool menu = hud && hud->GetVisiblePanel() == EHudPanel::MainMenu;
  if (engine::AudioSource* music = MenuMusic.Get()) {
    // Acts on the change only, since MenuPlaying still holds the last tick's answer. A missing HUD
    // counts as a closed menu and stops the loop.
    if (menu && !MenuPlaying) {
      MenuLoop.PlayLoopable(*music, static_cast<float>(GetWorld().GetTime().GetTime()));
    } else if (!menu && MenuPlaying) {
      music->Stop();
    }
  }
  MenuPlaying = menu;
}

}  // namespace entourage
