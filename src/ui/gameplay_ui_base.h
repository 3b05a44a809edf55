// The head-up display of a level: the panels of the main menu, of play, of the restart screen
// and of the two result screens, the level and coin texts, the fever and progress bars, the
// skip button, the tutorial indicators, the win particles and the "+N" collect popups.
//
// It has no state machine: the application flow switches its panels on every state change
// and feeds its texts and bars while a level runs. Every operation records what it shows in
// plain state that can be read back (GetVisiblePanel, IsShown, GetLevelText, ...), and also
// drives the scene's widgets where they are assigned. Unassigned widgets are skipped, except
// that showing an unassigned tutorial indicator logs its "... is not assigned!" line.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Camera;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace entourage {

class IHudCoinAccount;

// The HUD's visible states by name. The panels' active flags are the record; nothing stores one.
ENGINE_ENUM(EUIState, Init = 0, MainMenu = 1, GamePlay = 2, EndWithSuccess = 3, EndWithFail = 4)

// Every part of the HUD that is switched on and off.
ENGINE_ENUM(EHudElement, MainMenuPanel, GamePlayPanel, RestartPanel, SuccessPanel, FailPanel,
            WeaponInventory, LoadingMenu, SkipButton, HorizontalDragIndicator,
            HorizontalSwipeIndicator, TapAndDragIndicator, FeverModePanel, ProgressBar,
            RunModeAddOns)

// The panel a player sees on top: a result or the restart screen over the menu over play.
ENGINE_ENUM(EHudPanel, None, MainMenu, GamePlay, Restart, Success, Fail)

ENGINE_ENUM(ECollectPopupKind, Point, PointVeryImportant, PointScreenSpace, Bonus)

// One collect popup as it was asked for.
struct SCollectPopupRequest {
  ECollectPopupKind Kind = ECollectPopupKind::Point;
  glm::vec3 Position{0, 0, 0};  // world point (screen point for the screen-space kind)
  int Reward = 0;
  glm::vec3 ScreenOffset{0, 0, 0};
  bool PlayRewardSound = false;
  float MidDelay = 0;
  // False for a popup that only shows coins already credited (the rewarded multiplier):
  // its landing must not add them to the balance a second time.
  bool CreditOnLanding = true;
};

class CGameplayUIBase : public engine::Component {
  ENGINE_TYPE(CGameplayUIBase)
 public:
  static constexpr std::size_t kElementCount =
      static_cast<std::size_t>(EHudElement::RunModeAddOns) + 1;

  engine::Ref<engine::Text> GameResultTextSuccess;
  engine::Ref<engine::Text> GameResultTextFail;
  static inline engine::Ref<CGameplayUIBase> Instance;
  engine::Ref<engine::SceneObject> FeverModePanel;
  engine::Ref<engine::SceneObject> MainMenuPanel;
  engine::Ref<engine::SceneObject> GamePlayPanel;
  engine::Ref<engine::SceneObject> RestartPanel;
  engine::Ref<engine::Slider> FeverModeSlider;
  engine::Ref<engine::Image> ImageProgressFill;
  engine::Ref<engine::SceneObject> ProgressBar;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> CollectedCoinsText;
  engine::Ref<engine::SceneObject> AchivementObject;
  engine::Ref<engine::SceneObject> PanalGameEndWithSuccess;
  engine::Ref<engine::SceneObject> PanalGameEndWithFail;
  engine::Ref<engine::SceneObject> ParticlesWin;
  glm::vec3 ParticlesWinPos{0, 0, 0};
  engine::Ref<engine::Text> TextWinCointMultiplied;
  engine::Ref<engine::Text> TextWinCoinBaseValue;
  engine::Ref<engine::Text> TextLooseCoinBaseValue;
  engine::Ref<engine::SceneObject> WeaponInventroy;
  engine::Ref<engine::Text> ItemName;
  engine::Ref<engine::Text> ItemCount;
  engine::Ref<engine::Text> MainMenuTotalCoins;
  bool ForceFeverModeOff = false;
  bool ForceProgressBarOff = false;
  float FailEmojiCamDistaceMeter = 2;
  glm::vec3 FailEmojiScale{0.75f, 0.75f, 0.75f};
  float WinParticleDistFromCam = 1.5f;
  bool WinParticlesRelToCam = true;
  bool ShowGoodLuckAnim = true;
  engine::Ref<engine::SceneObject> HorizontalDragIndicator;
  engine::Ref<engine::SceneObject> HorizontalSwipeIndicator;
  engine::Ref<engine::SceneObject> TapAndDragIndicator;
  float FailEmojiUDistMeter = 0;
  engine::Ref<engine::SceneObject> SkipButton;
  bool ShowSessionCoinCountInGamePlay = true;

  // Run time.
  engine::Ref<engine::Camera> Cam;                        // found below the HUD at creation
  engine::Ref<engine::SceneObject> ParticlesWinInstance;  // the live win particles, if any
  int CoinCollected = 0;  // last value given to SetCoinCollected(int)
  // The application writes this directly after a failed level; while set, the late tick
  // keeps the skip button off.
  bool SkipButtonHideEnabled = false;

  static constexpr float kWinParticlesFollowSec = 3;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  void OnLateFrameTick() override;
  void OnDestroy() override;

  // Panels.
  virtual void Init();
  virtual void EnterMainMenu();
  virtual void EnterMainMenuInstantGameplayMode();
  virtual void EnterRestartMenu();
  virtual void EnterLevelSwitchMenu();
  virtual void ShowGamePlayUIs();
  virtual void ShowGamePlayRunModeAddOnUIs(bool val);
  virtual void ShowFailUIs();
  virtual void ShowWinUIs();
  void ShowWinUIsRunner();
  void ShowWeaponInventory();
  void CloseWeaponInventory();

  // Texts and counters.
  void SetLevel(std::string_view level);
  void SetGameResultText(std::string_view val);
  void SetCoinCollected(int val);
  // The in-play counter: the session's coins, or the balance without
  // ShowSessionCoinCountInGamePlay.
  void SetCoinCollected();
  void UpdateTotalCoins();
  void SetMainMenuTotalCoins(int val);
  void SetItemName(std::string_view val);
  void SetItemCount(int val);
  void SetFeverModePercent(float val);
  void SetProgressPercent(float val);

  // Praise popup.
  void ShowAchivement(int successive_hit_count);
  void PlayAchivementAnim(std::string_view text);
  void PlayAchivementAnim(std::string_view text, glm::vec4 col);
  static std::string AchivementWord(int successive_hit_count);

  // Win particles.
  virtual void InitWinParticles(bool rel_to_cam);
  virtual void SetWinParticlesPosition(glm::vec3 pos);
  void DestroyWinParticles();
  engine::SceneObject* GetParticlesWinInstance() const { return ParticlesWinInstance.Get(); }

  // Collect popups. `credit_on_landing` false: the coins are already credited.
  void StartPointCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                             bool play_reward_sound, bool credit_on_landing = true);
  void StartPointCollectAnimVeryImportant(glm::vec3 position, int reward, glm::vec3 screen_offset);
  void StartPointCollectAnimVeryImportant(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                          float mid_delay);
  void StartPointCollectAnimScreenSpace(glm::vec3 screen_space, int reward, bool play_reward_sound);
  void StartBonusCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                             bool play_reward_sound);

  // Tutorial indicators and the skip button.
  void ShowHorizontalDragIndicator();
  void ShowHorizontalSwipeIndicator();
  void ShowTapAndDragIndicator();
  void HideHorizontalDragIndicator();
  void HideHorizontalSwipeIndicator();
  void HideTapAndDragIndicator();
  void SetTapAndDragPositions(glm::vec3 tap_pos_world_space, glm::vec3 drag_end_pos_world_space);
  void SetSkipButtonHideEnabled(bool val) { SkipButtonHideEnabled = val; }
  // Brings the skip button back after a fail that no longer hides it.
  void ShowSkipButton();

  // Hooks that only record in the base.
  virtual void Reset();
  virtual void ShowGameplyGamePlayingWidgets() {}
  virtual void UIStateMachine() {}
  virtual void ShowDeveloperConsole(bool) {}
  virtual void ShowLoadingMenu();
  virtual void HideLoadingMenu();
  virtual void SetLoadingProgressPercent(float percent);

  // What the HUD shows.
  bool IsShown(EHudElement element) const { return Shown[static_cast<std::size_t>(element)]; }
  EHudPanel GetVisiblePanel() const;
  const std::string& GetLevelText() const { return LevelTextValue; }
  const std::string& GetGameResultText() const { return GameResultTextValue; }
  const std::string& GetWinCoinMultipliedText() const { return WinCoinMultipliedValue; }
  const std::string& GetWinCoinBaseText() const { return WinCoinBaseValue; }
  const std::string& GetLooseCoinBaseText() const { return LooseCoinBaseValue; }
  const std::string& GetCollectedCoinsText() const { return CollectedCoinsValue; }
  const std::string& GetMainMenuTotalCoinsText() const { return MainMenuTotalCoinsValue; }
  int GetMainMenuTotalCoinsTarget() const { return MainMenuTotalCoinsTarget; }
  const std::string& GetItemNameText() const { return ItemNameValue; }
  const std::string& GetItemCountText() const { return ItemCountValue; }
  float GetFeverSliderValue() const { return FeverSliderValue; }
  float GetProgressFillAmount() const { return ProgressFillValue; }
  float GetLoadingProgressPercent() const { return LoadingProgressPercent; }
  int GetResetCount() const { return ResetCount; }
  const std::string& GetAchivementText() const { return AchivementTextValue; }
  int GetAchivementPlayCount() const { return AchivementPlayCount; }
  glm::vec4 GetAchivementColor() const { return AchivementColor; }
  int GetCollectPopupCount() const { return CollectPopupCount; }
  const SCollectPopupRequest& GetLastCollectPopup() const { return LastCollectPopup; }
  glm::vec3 GetTapPositionWorld() const { return TapPositionWorld; }
  glm::vec3 GetDragEndPositionWorld() const { return DragEndPositionWorld; }

 protected:
  void SetShown(EHudElement element, bool on);
  // The coin account of the running game, if the world has one.
  IHudCoinAccount* CoinAccount() const;
  int TotalCoins() const;

 private:
  engine::SceneObject* ElementObject(EHudElement element) const;
  void ClearResultTexts();
  void ShowIndicator(EHudElement element, std::string_view missing_message);
  void RecordPopup(const SCollectPopupRequest& request);
  engine::Routine PositionWinParticles(engine::Ref<engine::SceneObject> particle,
                                       float dist_from_cam, float duration_sec);

  std::array<bool, kElementCount> Shown{};
  std::string LevelTextValue;
  std::string GameResultTextValue;
  std::string WinCoinMultipliedValue;
  std::string WinCoinBaseValue;
  std::string LooseCoinBaseValue;
  std::string CollectedCoinsValue;
  std::string MainMenuTotalCoinsValue;
  int MainMenuTotalCoinsTarget = 0;
  std::string ItemNameValue;
  std::string ItemCountValue;
  float FeverSliderValue = 0;
  float ProgressFillValue = 0;
  float LoadingProgressPercent = 0;
  int ResetCount = 0;
  std::string AchivementTextValue;
  glm::vec4 AchivementColor{1, 1, 1, 1};
  int AchivementPlayCount = 0;
  int CollectPopupCount = 0;
  SCollectPopupRequest LastCollectPopup;
  glm::vec3 TapPositionWorld{0, 0, 0};
  glm::vec3 DragEndPositionWorld{0, 0, 0};
};

}  // namespace entourage
