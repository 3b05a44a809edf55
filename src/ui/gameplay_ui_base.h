// The head-up display of a level: the panels of the main menu, of play, of the restart screen
// and of the two result screens, the level and coin texts, the fever and progress bars, the
// praise popup, the skip button, the tutorial indicators, the win particles, the fail emoji
// and the "+N" collect popups that fly from a coin's place on screen to the coin counter.
//
// It has no state machine: the application flow switches its panels on every state change
// and feeds its texts and bars while a level runs. Every operation records what it shows in
// plain state that can be read back (GetVisiblePanel, IsShown, GetLevelText, ...), and also
// drives the scene's widgets where they are assigned. Unassigned widgets are skipped, except
// that showing an unassigned tutorial indicator logs its "... is not assigned!" line.
//
// The HUD sits on the application root, which is the root canvas of the level (screen pixels),
// so a world point projected through the camera is a popup position as it stands. Popups are
// copies of live template texts taken from the object pool or made ahead while the level loads
// (PrepareRewardPopups); each carries its reward and ends in the pool's discard queue. A point
// popup pays its coins when it lands, so coins on popups still in flight when the level is left
// are not paid.
#pragma once

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "ui/achivement_object_cache.h"

namespace engine {
class AudioSource;
class Camera;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace entourage {

class CLifeController;
class CObjectJumpTransformer;
class CObjectVisibilityController;
class CRewardData;
class CUIAnimations;
class CUIClipPlayer;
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

  // Popups: how they grow in and how they hop and fly.
  static constexpr float kPopupLifeTimeSec = 0.5f;
  static constexpr float kPopupScaleTimeSec = 0.35f;
  static constexpr float kPopupTravelTimeSec = 0.35f;
  static constexpr int kPopupJitterMax = 50;  // screen pixels, right and up

  engine::Ref<engine::Text> GameResultTextSuccess;
  engine::Ref<engine::Text> GameResultTextFail;
  static inline engine::Ref<CGameplayUIBase> Instance;
  engine::Ref<engine::SceneObject> FeverModePanel;
  engine::Ref<engine::SceneObject> MainMenuPanel;
  engine::Ref<engine::SceneObject> GamePlayPanel;
  engine::Ref<engine::SceneObject> RestartPanel;
  engine::Ref<CObjectVisibilityController> GamePlayPanelRunModeAddOnsVisibility;
  engine::Ref<engine::Slider> FeverModeSlider;
  engine::Ref<engine::Image> ImageProgressFill;
  engine::Ref<engine::SceneObject> ProgressBar;
  engine::Ref<engine::Text> LevelText;
  // The ordinary popup's template; its parent is the layer popups are placed in.
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::Text> RewardTextVeryImportant;
  engine::Ref<engine::Text> CollectedCoinsText;
  engine::Ref<engine::SceneObject> RewardDestination;  // where coin popups land; has a clip
  std::vector<engine::Ref<engine::SceneObject>> RewardDestinations;  // clips played on landing
  engine::Ref<engine::Text> BonusText;
  engine::Ref<engine::SceneObject> BonusDestination;
  engine::Ref<CUIClipPlayer> BonusAnimation;
  // The reward sound's clip list belongs to the sound library, which this one cannot see: a
  // subclass that can hold it plays it in PlayRewardSound().
  engine::Ref<engine::SceneObject>
      AchivementObject;  // the praise popup: a text below, a clip on it
  engine::Ref<engine::SceneObject> PanalGameEndWithSuccess;
  engine::Ref<engine::SceneObject> PanalGameEndWithFail;
  engine::Ref<engine::SceneObject> ParticlesWin;  // template
  glm::vec3 ParticlesWinPos{0, 0, 0};
  engine::Ref<engine::Text> TextWinCointMultiplied;
  engine::Ref<engine::Text> TextWinCoinBaseValue;
  engine::Ref<engine::Text> TextLooseCoinBaseValue;
  engine::Ref<engine::SceneObject> WeaponInventroy;
  engine::Ref<engine::Text> ItemName;
  engine::Ref<engine::Text> ItemCount;
  engine::Ref<engine::Text> MainMenuTotalCoins;
  // A CUIAnimations on MainMenuTotalCoins' own object, looked up on the first frame.
  engine::Ref<CUIAnimations> MainMenuTotalCoinsCounter;
  bool ForceFeverModeOff = false;
  bool ForceProgressBarOff = false;
  // The product's progress bar controller; the HUD only hands it out.
  engine::Ref<engine::Component> ProgressBarControllerObject;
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
  // Optional: the loading screen's panel and bar, which the loading hooks drive when assigned.
  engine::Ref<engine::SceneObject> LoadingMenuPanel;
  engine::Ref<engine::Image> LoadingProgressFill;

  static constexpr float kWinParticlesFollowSec = 3;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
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
  // Counts the main menu's total up or down to `val` when it has a counter, else shows it.
  void SetMainMenuTotalCoins(int val);
  void SetItemName(std::string_view val);
  void SetItemCount(int val);
  void SetFeverModePercent(float val);
  void SetProgressPercent(float val);
  engine::Component* GetProgressBarController() const { return ProgressBarControllerObject.Get(); }

  // Praise popup.
  virtual void ShowAchivement(int successive_hit_count);
  void PlayAchivementAnim(std::string_view text);
  void PlayAchivementAnim(std::string_view text, glm::vec4 col);
  static std::string AchivementWord(int successive_hit_count);

  // Win particles.
  virtual void InitWinParticles(bool rel_to_cam);
  virtual void SetWinParticlesPosition(glm::vec3 pos);
  void DestroyWinParticles();
  engine::SceneObject* GetParticlesWinInstance() const { return ParticlesWinInstance.Get(); }

  // Collect popups. `position` is a world point, `screen_offset` is added in screen pixels.
  // `credit_on_landing` false: the coins are already credited, the popup only shows them.
  void StartPointCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                             bool play_reward_sound, bool credit_on_landing = true);
  void StartPointCollectAnimVeryImportant(glm::vec3 position, int reward, glm::vec3 screen_offset);
  void StartPointCollectAnimVeryImportant(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                          float mid_delay);
  void StartPointCollectAnimScreenSpace(glm::vec3 screen_space, int reward, bool play_reward_sound);
  void StartBonusCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                             bool play_reward_sound);
  // The hop and flight towards the counter (or the bonus destination), from where the popup is.
  void RewardShowupNotifier(engine::SceneObject& obj);
  void RewardShowupNotifier(engine::SceneObject& obj, float mid_delay);
  void BonusShowupNotifier(engine::SceneObject& obj);
  // Landings: a point popup pays its reward and pulses the counter; a bonus only animates.
  void RewardTransformComplete(engine::SceneObject& obj);
  void BonusTransformComplete(engine::SceneObject& obj);

  // Tutorial indicators and the skip button.
  void ShowHorizontalDragIndicator();
  void ShowHorizontalSwipeIndicator();
  void ShowTapAndDragIndicator();
  void HideHorizontalDragIndicator();
  void HideHorizontalSwipeIndicator();
  void HideTapAndDragIndicator();
  void SetTapAndDragPositions(glm::vec3 tap_pos_world_space, glm::vec3 drag_end_pos_world_space);
  void SetSkipButtonHideEnabled(bool val) { SkipButtonHideEnabled = val; }
  bool GetSkipButtonHideEnabled() const { return SkipButtonHideEnabled; }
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
  // The reward sound on mAudioOutput. The base counts it; the product plays its clip list.
  virtual void PlayRewardSound();

  // What the HUD shows.
  engine::Camera* GetCam() const;
  int GetCoinCollected() const { return CoinCollected; }  // last value given to SetCoinCollected
  const CAchivementObjectCache& GetAchivementObjectCache() const { return AchivementObjectCache; }
  bool IsShown(EHudElement element) const { return Shown[static_cast<std::size_t>(element)]; }
  EHudPanel GetVisiblePanel() const;
  const std::string& GetLevelText() const { return LevelTextValue; }
  const std::string& GetGameResultText() const { return GameResultTextValue; }
  const std::string& GetWinCoinMultipliedText() const { return WinCoinMultipliedValue; }
  const std::string& GetWinCoinBaseText() const { return WinCoinBaseValue; }
  const std::string& GetLooseCoinBaseText() const { return LooseCoinBaseValue; }
  const std::string& GetCollectedCoinsText() const { return CollectedCoinsValue; }
  // What the total-coin text shows now (mid-count while its counter runs).
  const std::string& GetMainMenuTotalCoinsText() const;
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
  // The popup object the last request made (null when none could be made, or once it is gone).
  engine::SceneObject* GetLastPopupObject() const { return LastPopupObject.Get(); }
  // Makes `count` copies of the reward popup's template ahead, while the scene loads, so a
  // coin's popup in play takes one instead of building it: the popup is the same object, put
  // in the scene at the same moment, only its ids were given earlier. A template that has
  // changed since (or a pool that now serves it) gets the usual fresh copy.
  void PrepareRewardPopups(int count);
  size_t GetPreparedPopupCount() const;
  int GetLandedPopupCount() const { return LandedPopupCount; }
  int GetRewardSoundPlayCount() const { return RewardSoundPlayCount; }
  glm::vec3 GetTapPositionWorld() const { return TapPositionWorld; }
  glm::vec3 GetDragEndPositionWorld() const { return DragEndPositionWorld; }

 protected:
  void SetShown(EHudElement element, bool on);
  // The audio source the reward sound plays on, if any.
  engine::AudioSource* GetAudioOutput() const;
  // The coin account of the running game, if the world has one.
  IHudCoinAccount* CoinAccount() const;
  int TotalCoins() const;

 private:
  // Run time.
  engine::Ref<engine::Camera> Cam;                        // found below the HUD at creation
  engine::Ref<engine::SceneObject> ParticlesWinInstance;  // the live win particles, if any
  int CoinCollected = 0;  // last value given to SetCoinCollected(int)
  // The first audio source on Cam's object (the reward sound plays on it), if any.
  engine::Ref<engine::AudioSource> mAudioOutput;
  CAchivementObjectCache AchivementObjectCache;
  // The application sets this after a failed level; while set, the late tick keeps the skip
  // button off.
  bool SkipButtonHideEnabled = false;

  engine::SceneObject* ElementObject(EHudElement element) const;
  void ClearResultTexts();
  void ReportOnce(std::string_view field, std::string_view problem);
  void ShowIndicator(EHudElement element, std::string_view missing_message);
  void ShowFailEmoji();
  void RecordPopup(const SCollectPopupRequest& request);
  // A copy of `tmpl` in the popup layer at `screen_point` (jitter added), growing from
  // `start_scale`, carrying `reward`. Null without a template (logged once, naming `field`).
  engine::SceneObject* SpawnPopup(const engine::Ref<engine::Text>& tmpl, std::string_view field,
                                  glm::vec3 screen_point, int reward, bool credit_on_landing,
                                  glm::vec3 start_scale);
  // A copy made ahead by PrepareRewardPopups, kept out of the scene, with the components a
  // popup gets added (in their order) and the reward's landing call set.
  struct PreparedPopup {
    std::unique_ptr<engine::SceneObject> Object;
    CRewardData* Data = nullptr;
    CLifeController* Life = nullptr;
    CObjectJumpTransformer* Jump = nullptr;
  };
  // The prepared copies of one template and the template as they copied it.
  struct PreparedPopups {
    engine::Ref<engine::SceneObject> Source;
    bool ActiveSelf = false;
    glm::vec3 Position{0, 0, 0}, Scale{1, 1, 1};
    glm::quat Rotation{1, 0, 0, 0};
    size_t ComponentCount = 0, ChildCount = 0;
    std::vector<PreparedPopup> Copies;
    bool StillMatches(const engine::SceneObject& source) const;
  };
  // A prepared copy of `source` put in the scene and set active as a fresh clone would be, with
  // its added parts; null (and nothing set) when none can stand in for a fresh copy.
  engine::SceneObject* TakePreparedPopup(engine::SceneObject& source, CRewardData*& data,
                                         CLifeController*& life, CObjectJumpTransformer*& jump);
  void ReserveForPrepared();
  void SetLandingCall(CObjectJumpTransformer& jump, bool bonus);
  // A world point on the screen through Cam (or the main camera). False without a camera.
  bool ProjectToScreen(glm::vec3 world_point, glm::vec3& screen_point);
  void StartShowup(engine::SceneObject& obj, const engine::Ref<engine::SceneObject>& destination,
                   std::string_view destination_field, float mid_delay, bool bonus);
  // A popup that cannot fly still pays what it carries.
  void CreditNow(int reward, bool credit_on_landing);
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
  engine::Ref<engine::SceneObject> LastPopupObject;
  std::vector<PreparedPopups> Prepared;
  // The jump of the popup just spawned from a prepared copy, which its showup fills in.
  CObjectJumpTransformer* PreparedJump = nullptr;
  engine::SceneObject* PreparedJumpOwner = nullptr;
  int LandedPopupCount = 0;
  int RewardSoundPlayCount = 0;
  glm::vec3 TapPositionWorld{0, 0, 0};
  glm::vec3 DragEndPositionWorld{0, 0, 0};
  // The account found last; searched for again once its component is gone.
  mutable engine::Ref<engine::Component> CoinAccountOwner;
  // Scene wiring faults already logged, by field: once per HUD, not once per coin.
  std::vector<std::string> ReportedFields;
};

}  // namespace entourage
