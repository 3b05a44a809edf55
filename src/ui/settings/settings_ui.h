// The settings panel of the main menu: sound, vibration and ads switches, the rate-the-app
// toggle, and the maintenance actions (reset progress, reset or add coins, wipe the
// preference store). The switches take effect at once and are stored under the keys the
// application reads at start-up: "SoundFx" (1 on), "VibrationOff" (1 off), "AdsOff" (1 off).
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {
class SceneObject;
class Text;
class Toggle;
}  // namespace engine

namespace entourage {

class CUserPersistentData;

// The analytics hub's screen-visit report, as the settings panel makes it.
class ISettingsAnalytics {
 public:
  virtual ~ISettingsAnalytics() = default;
  virtual void LogScreenVisit(std::string_view to_screen, std::string_view from_screen) = 0;
};

class CSettingsUI : public engine::Component {
  ENGINE_TYPE(CSettingsUI)
 public:
  static inline engine::Ref<CSettingsUI> Instance;
  engine::Ref<engine::SceneObject> SettingsUI;
  engine::Ref<engine::Text> SoundButtonText;
  engine::Ref<engine::Text> VibrationButtonText;
  engine::Ref<engine::Toggle> SoundToggleButton;
  engine::Ref<engine::Toggle> VibrationToggleButton;
  engine::Ref<engine::Toggle> RateMyApp;
  engine::Ref<engine::Toggle> AdsToggle;
  engine::Ref<CUserPersistentData> UserPersistentData;
  static constexpr std::string_view SoundFxKey = "SoundFx";
  static constexpr std::string_view VibrationOffKey = "VibrationOff";

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  void ShowHideSettingsUI(bool show);
  void SoundToggle();
  void VibrationToggle();
  void AdsToggleButton();
  void ReviewApp();
  void SetSoundButtonText();
  void SetVibrationButtonText();
  void ResetProgress();
  void ResetCoins();
  void AddCoins(int count);
  void DeleteAllKeys();
  static std::string_view GetSoundFxKey() { return SoundFxKey; }
  static std::string_view GetVibrationOffKey() { return VibrationOffKey; }

 private:
  bool IsAudioPaused() const;
};

}  // namespace entourage
