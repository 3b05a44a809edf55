#include "ui/gameplay_ui_base.h"

#include <string>

#include "foundation/c_tick_tock.h"
#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/hud_coin_account.h"

namespace entourage {
namespace {

void WriteText(const engine::Ref<engine::Text>& widget, std::string& record,
               std::string_view value) {
  record.assign(value);
  if (engine::Text* text = widget.Get()) text->SetText(value);
}

}  // namespace

void CGameplayUIBase::Describe(engine::Fields& f) {
  f("GameResultTextSuccess", GameResultTextSuccess);
  f("GameResultTextFail", GameResultTextFail);
  f("FeverModePanel", FeverModePanel);
  f("MainMenuPanel", MainMenuPanel);
  f("GamePlayPanel", GamePlayPanel);
  f("RestartPanel", RestartPanel);
  f("FeverModeSlider", FeverModeSlider);
  f("ImageProgressFill", ImageProgressFill);
  f("ProgressBar", ProgressBar);
  f("LevelText", LevelText);
  f("CollectedCoinsText", CollectedCoinsText);
  f("AchivementObject", AchivementObject);
  f("PanalGameEndWithSuccess", PanalGameEndWithSuccess);
  f("PanalGameEndWithFail", PanalGameEndWithFail);
  f("ParticlesWin", ParticlesWin);
  f("ParticlesWinPos", ParticlesWinPos);
  f("TextWinCointMultiplied", TextWinCointMultiplied);
  f("TextWinCoinBaseValue", TextWinCoinBaseValue);
  f("TextLooseCoinBaseValue", TextLooseCoinBaseValue);
  f("WeaponInventroy", WeaponInventroy);
  f("ItemName", ItemName);
  f("ItemCount", ItemCount);
  f("MainMenuTotalCoins", MainMenuTotalCoins);
  f("ForceFeverModeOff", ForceFeverModeOff);
  f("ForceProgressBarOff", ForceProgressBarOff);
  f("FailEmojiCamDistaceMeter", FailEmojiCamDistaceMeter);
  f("FailEmojiScale", FailEmojiScale);
  f("WinParticleDistFromCam", WinParticleDistFromCam);
  f("WinParticlesRelToCam", WinParticlesRelToCam);
  f("ShowGoodLuckAnim", ShowGoodLuckAnim);
  f("HorizontalDragIndicator", HorizontalDragIndicator);
  f("HorizontalSwipeIndicator", HorizontalSwipeIndicator);
  f("TapAndDragIndicator", TapAndDragIndicator);
  f("FailEmojiUDistMeter", FailEmojiUDistMeter);
  f("SkipButton", SkipButton);
  f("ShowSessionCoinCountInGamePlay", ShowSessionCoinCountInGamePlay);
}

void CGameplayUIBase::OnCreate() {
  Instance = this;
  Cam = GetSceneObject().GetComponentInChildren<engine::Camera>(true);
  // The assigned panels start as the scene authored them.
  for (std::size_t i = 0; i < kElementCount; ++i)
    if (engine::SceneObject* o = ElementObject(static_cast<EHudElement>(i)))
      Shown[i] = o->IsActiveSelf();
  SetShown(EHudElement::TapAndDragIndicator, false);
}

void CGameplayUIBase::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CGameplayUIBase::OnFrameTick() {
  if (ForceFeverModeOff) SetShown(EHudElement::FeverModePanel, false);
  if (ForceProgressBarOff) SetShown(EHudElement::ProgressBar, false);
  if (!ShowSessionCoinCountInGamePlay)
    WriteText(CollectedCoinsText, CollectedCoinsValue, std::to_string(TotalCoins()));
}

void CGameplayUIBase::OnLateFrameTick() {
  if (SkipButtonHideEnabled) SetShown(EHudElement::SkipButton, false);
}

// ---- panels ------------------------------------------------------------------------------

void CGameplayUIBase::Init() {
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, false);
  ClearResultTexts();
  SetFeverModePercent(0);
}

void CGameplayUIBase::EnterMainMenu() {
  SetShown(EHudElement::MainMenuPanel, true);
  SetShown(EHudElement::GamePlayPanel, false);
  SetShown(EHudElement::RestartPanel, false);
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, false);
  DestroyWinParticles();
  ClearResultTexts();
}

void CGameplayUIBase::EnterMainMenuInstantGameplayMode() {
  SetShown(EHudElement::MainMenuPanel, true);
  SetShown(EHudElement::GamePlayPanel, true);
  SetShown(EHudElement::RestartPanel, false);
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, false);
  DestroyWinParticles();
  ClearResultTexts();
}

void CGameplayUIBase::EnterRestartMenu() {
  SetShown(EHudElement::MainMenuPanel, false);
  SetShown(EHudElement::GamePlayPanel, false);
  SetShown(EHudElement::RestartPanel, true);
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, false);
  DestroyWinParticles();
  ClearResultTexts();
}

void CGameplayUIBase::EnterLevelSwitchMenu() { EnterRestartMenu(); }

void CGameplayUIBase::ShowGamePlayUIs() {
  SetShown(EHudElement::MainMenuPanel, false);
  SetShown(EHudElement::GamePlayPanel, true);
  SetShown(EHudElement::RestartPanel, false);
  SetCoinCollected();
  if (ShowGoodLuckAnim) PlayAchivementAnim("Good Luck");
  // Outright, not through the pool: a new game must not inherit the last one's particles.
  if (engine::SceneObject* particles = ParticlesWinInstance.Get()) GetWorld().Destroy(particles);
}

void CGameplayUIBase::ShowGamePlayRunModeAddOnUIs(bool val) {
  SetShown(EHudElement::RunModeAddOns, val);
}

void CGameplayUIBase::ShowWinUIs() {
  InitWinParticles(WinParticlesRelToCam);
  SetShown(EHudElement::SuccessPanel, true);
  SetShown(EHudElement::FailPanel, false);
}

void CGameplayUIBase::ShowWinUIsRunner() {
  SetShown(EHudElement::SuccessPanel, true);
  SetShown(EHudElement::FailPanel, false);
}

void CGameplayUIBase::ShowFailUIs() {
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, true);
  // The fail emoji needs the effect manager, which this HUD does not have yet: skipped.
}

void CGameplayUIBase::ShowWeaponInventory() { SetShown(EHudElement::WeaponInventory, true); }
void CGameplayUIBase::CloseWeaponInventory() { SetShown(EHudElement::WeaponInventory, false); }

EHudPanel CGameplayUIBase::GetVisiblePanel() const {
  if (IsShown(EHudElement::FailPanel)) return EHudPanel::Fail;
  if (IsShown(EHudElement::SuccessPanel)) return EHudPanel::Success;
  if (IsShown(EHudElement::RestartPanel)) return EHudPanel::Restart;
  if (IsShown(EHudElement::MainMenuPanel)) return EHudPanel::MainMenu;
  if (IsShown(EHudElement::GamePlayPanel)) return EHudPanel::GamePlay;
  return EHudPanel::None;
}

// ---- texts and counters --------------------------------------------------------------------

void CGameplayUIBase::SetLevel(std::string_view level) {
  WriteText(LevelText, LevelTextValue, level);
}

void CGameplayUIBase::SetGameResultText(std::string_view val) {
  GameResultTextValue.assign(val);
  if (engine::Text* t = GameResultTextSuccess.Get()) t->SetText(val);
  if (engine::Text* t = GameResultTextFail.Get()) t->SetText(val);
}

void CGameplayUIBase::SetCoinCollected(int val) {
  CoinCollected = val;
  const std::string base = std::to_string(val);
  // 3 x val in 64 bits: the result text must not wrap for a huge session.
  const std::string multiplied = "Win 3X\n" + std::to_string(static_cast<std::int64_t>(val) * 3);
  WriteText(TextWinCointMultiplied, WinCoinMultipliedValue, multiplied);
  WriteText(TextWinCoinBaseValue, WinCoinBaseValue, base);
  WriteText(TextLooseCoinBaseValue, LooseCoinBaseValue, base);
}

void CGameplayUIBase::SetCoinCollected() {
  const IHudCoinAccount* account = CoinAccount();
  int shown = 0;
  if (account)
    shown = ShowSessionCoinCountInGamePlay ? account->GetHudSessionCoins()
                                           : account->GetHudTotalCoins();
  WriteText(CollectedCoinsText, CollectedCoinsValue, std::to_string(shown));
}

void CGameplayUIBase::UpdateTotalCoins() {
  WriteText(MainMenuTotalCoins, MainMenuTotalCoinsValue, std::to_string(TotalCoins()));
}

void CGameplayUIBase::SetMainMenuTotalCoins(int val) {
  // Without a counter animation on the text (none exists yet) the value shows at once.
  MainMenuTotalCoinsTarget = val;
  WriteText(MainMenuTotalCoins, MainMenuTotalCoinsValue, std::to_string(val));
}

void CGameplayUIBase::SetItemName(std::string_view val) { WriteText(ItemName, ItemNameValue, val); }

void CGameplayUIBase::SetItemCount(int val) {
  WriteText(ItemCount, ItemCountValue, std::to_string(val));
}

void CGameplayUIBase::SetFeverModePercent(float val) {
  FeverSliderValue = val * 0.01f;
  if (engine::Slider* s = FeverModeSlider.Get()) s->SetValue(FeverSliderValue);
}

void CGameplayUIBase::SetProgressPercent(float val) {
  ProgressFillValue = val * 0.01f;
  if (engine::Image* i = ImageProgressFill.Get()) i->SetFillAmount(ProgressFillValue);
}

// ---- praise popup ------------------------------------------------------------------------

std::string CGameplayUIBase::AchivementWord(int n) {
  switch (n) {
    case 0:
      return "";
    case 1:
      return "Nice";
    case 2:
      return "Great";
    case 3:
      return "Perfect";
    case 4:
      return "Awesome";
    case 5:
      return "Incredible";
    case 6:
      return "Wonderful";
    default:
      // Negative counts land here too, as the praise table has it.
      return "Wonderful+" + std::to_string(static_cast<std::int64_t>(n) - 6);
  }
}

void CGameplayUIBase::ShowAchivement(int successive_hit_count) {
  PlayAchivementAnim(AchivementWord(successive_hit_count));
}

void CGameplayUIBase::PlayAchivementAnim(std::string_view text) {
  PlayAchivementAnim(text, {1, 1, 1, 1});
}

void CGameplayUIBase::PlayAchivementAnim(std::string_view text, glm::vec4 col) {
  AchivementTextValue.assign(text);
  AchivementColor = col;
  ++AchivementPlayCount;
  if (engine::SceneObject* popup = AchivementObject.Get()) {
    if (engine::Text* t = popup->GetComponentInChildren<engine::Text>(true)) {
      t->SetText(text);
      t->SetColor(col);
    }
  }
}

// ---- win particles -------------------------------------------------------------------------

void CGameplayUIBase::InitWinParticles(bool rel_to_cam) {
  if (ParticlesWinInstance) return;
  engine::SceneObject* copy =
      CCloneHelpers::Clone(ParticlesWin.Get(), CObjectPoolingSystem::Instance.Get(), true);
  if (!copy) return;
  ParticlesWinInstance = copy;
  if (rel_to_cam) {
    StartRoutine(
        PositionWinParticles(ParticlesWinInstance, WinParticleDistFromCam, kWinParticlesFollowSec));
  } else {
    copy->SetPosition(ParticlesWinPos);
  }
}

void CGameplayUIBase::SetWinParticlesPosition(glm::vec3 pos) { ParticlesWinPos = pos; }

void CGameplayUIBase::DestroyWinParticles() {
  // The handle stays set: until the pool really destroys the copy, no new particles start.
  if (engine::SceneObject* particles = ParticlesWinInstance.Get())
    CCloneHelpers::Destroy(particles, CObjectPoolingSystem::Instance.Get());
}

engine::Routine CGameplayUIBase::PositionWinParticles(engine::Ref<engine::SceneObject> particle,
                                                      float dist_from_cam, float duration_sec) {
  CTickTock timer;
  while (timer.Tock() <= duration_sec) {
    engine::SceneObject* p = particle.Get();
    if (!p) co_return;
    if (engine::Camera* cam = engine::Camera::Main(GetWorld())) {
      const engine::SceneObject& eye = cam->GetSceneObject();
      p->SetPosition(eye.GetPosition() + eye.GetForward() * dist_from_cam);
    }
    co_await engine::NextFrame();
  }
}

// ---- collect popups ------------------------------------------------------------------------

void CGameplayUIBase::RecordPopup(const SCollectPopupRequest& request) {
  LastCollectPopup = request;
  ++CollectPopupCount;
}

void CGameplayUIBase::StartPointCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                            bool play_reward_sound, bool credit_on_landing) {
  RecordPopup({ECollectPopupKind::Point, position, reward, screen_offset, play_reward_sound, 0,
               credit_on_landing});
}

void CGameplayUIBase::StartPointCollectAnimVeryImportant(glm::vec3 position, int reward,
                                                         glm::vec3 screen_offset) {
  RecordPopup(
      {ECollectPopupKind::PointVeryImportant, position, reward, screen_offset, false, 0, true});
}

void CGameplayUIBase::StartPointCollectAnimVeryImportant(glm::vec3 position, int reward,
                                                         glm::vec3 screen_offset, float mid_delay) {
  RecordPopup({ECollectPopupKind::PointVeryImportant, position, reward, screen_offset, false,
               mid_delay, true});
}

void CGameplayUIBase::StartPointCollectAnimScreenSpace(glm::vec3 screen_space, int reward,
                                                       bool play_reward_sound) {
  RecordPopup({ECollectPopupKind::PointScreenSpace,
               screen_space,
               reward,
               {0, 0, 0},
               play_reward_sound,
               0,
               true});
}

void CGameplayUIBase::StartBonusCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                            bool play_reward_sound) {
  // A bonus is never credited.
  RecordPopup(
      {ECollectPopupKind::Bonus, position, reward, screen_offset, play_reward_sound, 0, false});
}

// ---- tutorial indicators and the skip button ------------------------------------------------

void CGameplayUIBase::ShowIndicator(EHudElement element, std::string_view missing_message) {
  if (!ElementObject(element)) {
    engine::Log::Error(missing_message);
    return;
  }
  SetShown(element, true);
}

void CGameplayUIBase::ShowHorizontalDragIndicator() {
  ShowIndicator(EHudElement::HorizontalDragIndicator, "HorizontalDragIndicator is not assigned!");
}
void CGameplayUIBase::ShowHorizontalSwipeIndicator() {
  ShowIndicator(EHudElement::HorizontalSwipeIndicator, "HorizontalSwipeIndicator is not assigned!");
}
void CGameplayUIBase::ShowTapAndDragIndicator() {
  ShowIndicator(EHudElement::TapAndDragIndicator, "TapAndDragIndicator is not assigned!");
}
void CGameplayUIBase::HideHorizontalDragIndicator() {
  if (HorizontalDragIndicator) SetShown(EHudElement::HorizontalDragIndicator, false);
}
void CGameplayUIBase::HideHorizontalSwipeIndicator() {
  if (HorizontalSwipeIndicator) SetShown(EHudElement::HorizontalSwipeIndicator, false);
}
void CGameplayUIBase::HideTapAndDragIndicator() {
  if (TapAndDragIndicator) SetShown(EHudElement::TapAndDragIndicator, false);
}

void CGameplayUIBase::SetTapAndDragPositions(glm::vec3 tap_pos_world_space,
                                             glm::vec3 drag_end_pos_world_space) {
  if (!TapAndDragIndicator) {
    engine::Log::Error("TapAndDragIndicator is not assigned!");
    return;
  }
  TapPositionWorld = tap_pos_world_space;
  DragEndPositionWorld = drag_end_pos_world_space;
}

void CGameplayUIBase::ShowSkipButton() { SetShown(EHudElement::SkipButton, true); }

// ---- recording hooks -------------------------------------------------------------------------

void CGameplayUIBase::Reset() { ++ResetCount; }

void CGameplayUIBase::ShowLoadingMenu() { SetShown(EHudElement::LoadingMenu, true); }

void CGameplayUIBase::HideLoadingMenu() { SetShown(EHudElement::LoadingMenu, false); }

void CGameplayUIBase::SetLoadingProgressPercent(float percent) { LoadingProgressPercent = percent; }

// ---- helpers ---------------------------------------------------------------------------------

void CGameplayUIBase::SetShown(EHudElement element, bool on) {
  Shown[static_cast<std::size_t>(element)] = on;
  if (engine::SceneObject* o = ElementObject(element)) o->SetActive(on);
}

engine::SceneObject* CGameplayUIBase::ElementObject(EHudElement element) const {
  switch (element) {
    case EHudElement::MainMenuPanel:
      return MainMenuPanel.Get();
    case EHudElement::GamePlayPanel:
      return GamePlayPanel.Get();
    case EHudElement::RestartPanel:
      return RestartPanel.Get();
    case EHudElement::SuccessPanel:
      return PanalGameEndWithSuccess.Get();
    case EHudElement::FailPanel:
      return PanalGameEndWithFail.Get();
    case EHudElement::WeaponInventory:
      return WeaponInventroy.Get();
    case EHudElement::SkipButton:
      return SkipButton.Get();
    case EHudElement::HorizontalDragIndicator:
      return HorizontalDragIndicator.Get();
    case EHudElement::HorizontalSwipeIndicator:
      return HorizontalSwipeIndicator.Get();
    case EHudElement::TapAndDragIndicator:
      return TapAndDragIndicator.Get();
    case EHudElement::FeverModePanel:
      return FeverModePanel.Get();
    case EHudElement::ProgressBar:
      return ProgressBar.Get();
    case EHudElement::LoadingMenu:
    case EHudElement::RunModeAddOns:
      return nullptr;
  }
  return nullptr;
}

void CGameplayUIBase::ClearResultTexts() { SetGameResultText(""); }

IHudCoinAccount* CGameplayUIBase::CoinAccount() const {
  return GetWorld().FindObjectOfType<IHudCoinAccount>();
}

int CGameplayUIBase::TotalCoins() const {
  const IHudCoinAccount* account = CoinAccount();
  return account ? account->GetHudTotalCoins() : 0;
}

}  // namespace entourage
