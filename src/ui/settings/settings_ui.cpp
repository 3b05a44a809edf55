/*
 * Connects the settings switches to the preference store and to the running audio, vibration and
 * ads services. On the first frame the toggles are matched to the current state; after that each
 * switch operation stores the choice and passes it to the live service when one exists. The sound
 * and vibration labels are read back from those services, so a service must be updated before its
 * label. The coin and progress actions need the user data fetched on the first frame and do
 * nothing without it.
 */
#include "ui/settings/settings_ui.h"

#include "app/app_flow_partners.h"
#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "app/product_specific_game_manager.h"
#include "app/user_persistent_data.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "services/ads/ads_manager.h"
#include "services/feedback/app_review.h"
#include "services/feedback/vibration_manager.h"

namespace entourage {

void CSettingsUI::Describe(engine::Fields& f) {
  f("SettingsUI", SettingsUI);
  f("SoundButtonText", SoundButtonText);
  f("VibrationButtonText", VibrationButtonText);
  f("SoundToggleButton", SoundToggleButton);
  f("VibrationToggleButton", VibrationToggleButton);
  f("RateMyApp", RateMyApp);
  f("AdsToggle", AdsToggle);
}

void CSettingsUI::Operations(engine::OpTable& ops) {
  ops("ShowHideSettingsUI", &CSettingsUI::ShowHideSettingsUI, {"show"});
  ops("SoundToggle", &CSettingsUI::SoundToggle);
  ops("VibrationToggle", &CSettingsUI::VibrationToggle);
  ops("AdsToggleButton", &CSettingsUI::AdsToggleButton);
  ops("ReviewApp", &CSettingsUI::ReviewApp);
  ops("ResetProgress", &CSettingsUI::ResetProgress);
  ops("ResetCoins", &CSettingsUI::ResetCoins);
  ops("AddCoins", &CSettingsUI::AddCoins, {"count"});
  ops("DeleteAllKeys", &CSettingsUI::DeleteAllKeys);
}

void CSettingsUI::OnCreate() { Instance = this; }

// Clears the shared reference only if it still points here, so a panel created later keeps its own
// registration.
void CSettingsUI::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

// Without an audio service the sound counts as playing, so the label reads "Sound On" and the
// toggle starts on.
bool CSettingsUI::IsAudioPaused() const {
  const IGlobalAudioPause* audio = GetWorld().GetService<IGlobalAudioPause>();
  return audio && audio->IsGlobalAudioPaused();
}

void CSettingsUI::OnFirstFrame() {
  if (const CProductSpecificGameManager* game =
          CProductSpecificGameManager::ProductSpecificGameManagerInstance.Get())
    UserPersistentData = game->GetUserPersistentData();
  SetSoundButtonText();
  SetVibrationButtonText();
  // The silent setter keeps the toggle's change listeners from running while it is only being
  // matched to the current state.
  if (engine::Toggle* sound = SoundToggleButton.Get())
    sound->SetIsOnWithoutNotify(!IsAudioPaused());
  // When GetKeyVal fails the toggle shows vibration as on; only a stored 1 shows it off.
  int stored = 0;
  if (engine::Toggle* vibration = VibrationToggleButton.Get())
    vibration->SetIsOnWithoutNotify(
        !(CPrefKeyManager::GetKeyVal(pref_keys::kVibrationOff, stored) && stored == 1));
  // AdsToggle is touched only for a stored 1; otherwise it keeps the state it already has.
  if (engine::Toggle* ads = AdsToggle.Get())
    if (CPrefKeyManager::GetKeyVal(pref_keys::kAdsOff, stored) && stored == 1)
      ads->SetIsOnWithoutNotify(false);
}

void CSettingsUI::ShowHideSettingsUI(bool show) {
  if (engine::SceneObject* panel = SettingsUI.Get()) panel->SetActive(show);
  if (show)
    if (auto* analytics = FindFlowPartner<ISettingsAnalytics>(GetWorld()))
      analytics->LogScreenVisit("settings", "main");
}

// A missing toggle counts as off and so pauses the audio. The pause is set before the label is
// refreshed, as the label reads it back.
void CSettingsUI::SoundToggle() {
  const engine::Toggle* toggle = SoundToggleButton.Get();
  const bool on = toggle && toggle->GetIsOn();
  if (auto* audio = GetWorld().GetService<IGlobalAudioPause>()) audio->SetGlobalAudioPause(!on);
  CPrefKeyManager::SetKeyVal(SoundFxKey, on ? 1 : 0);
  SetSoundButtonText();
}

void CSettingsUI::VibrationToggle() {
  const engine::Toggle* toggle = VibrationToggleButton.Get();
  const bool on = toggle && toggle->GetIsOn();
  // The key holds the opposite of the switch: on stores 0, off stores 1.
  CPrefKeyManager::SetKeyVal(VibrationOffKey, on ? 0 : 1);
  if (CVibrationManager* vibration = CVibrationManager::Instance.Get())
    vibration->VibrationOff = !on;
  SetVibrationButtonText();
}

// Flips the stored choice without reading AdsToggle: a stored 1 becomes 0 and ads are enabled,
// while a failed read counts as ads on and stores 1.
void CSettingsUI::AdsToggleButton() {
  int stored = 0;
  const bool was_off = CPrefKeyManager::GetKeyVal(pref_keys::kAdsOff, stored) && stored != 0;
  CPrefKeyManager::SetKeyVal(pref_keys::kAdsOff, was_off ? 0 : 1);
  // Without an ads manager only the stored choice changes.
  if (CAdsManager* ads = CAdsManager::Instance.Get()) ads->SetAdsEnabled(was_off);
}

void CSettingsUI::ReviewApp() {
  const engine::Toggle* toggle = RateMyApp.Get();
  if (!toggle || !toggle->GetIsOn()) return;
  if (CAppReview* review = CAppReview::Instance.Get()) review->AskForReview();
}

void CSettingsUI::SetSoundButtonText() {
  if (engine::Text* text = SoundButtonText.Get())
    text->SetText(IsAudioPaused() ? "Sound Off" : "Sound On");
}

void CSettingsUI::SetVibrationButtonText() {
  engine::Text* text = VibrationButtonText.Get();
  if (!text) return;
  const CVibrationManager* vibration = CVibrationManager::Instance.Get();
  text->SetText(vibration && vibration->VibrationOff ? "Vibrations Off" : "Vibrations On");
}

void CSettingsUI::ResetProgress() {
  if (CUserPersistentData* user = UserPersistentData.Get()) user->Reset();
  ResetCoins();
}

void CSettingsUI::ResetCoins() {
  CUserPersistentData* user = UserPersistentData.Get();
  if (!user) return;
  user->SpendCoins(user->GetTotalCoins());
  user->Save();
}

void CSettingsUI::AddCoins(int count) {
  CUserPersistentData* user = UserPersistentData.Get();
  if (!user) return;
  user->AddCoins(count);
  user->Save();
}

void CSettingsUI::DeleteAllKeys() { engine::Prefs::Global().DeleteAll(); }

}  // namespace entourage
