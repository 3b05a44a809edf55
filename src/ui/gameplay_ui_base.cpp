/*
 * Runs the game's HUD: panels, texts and counters, the praise popup, win particles, and the coin
 * popups that fly to a destination. Most setters store the value in a record beside the widget, so
 * the state can be read even where a scene leaves the widget unassigned. A collect call records
 * its request, spawns a popup from a copy made ahead or a clone, and gives it a jump; the jump's
 * landing callback credits the coins and refreshes the counter. If no popup can be made,
 * creditable coins are paid at once instead.
 */
#include "ui/gameplay_ui_base.h"

#include <charconv>
#include <cmath>
#include <string>

#include "effects/effect_manager_base.h"
#include "effects/life_controller.h"
#include "foundation/c_tick_tock.h"
#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "ui/hud_coin_account.h"
#include "ui/lang_model.h"
#include "ui/object_jump_transformer.h"
#include "ui/object_visibility_controller.h"
#include "ui/reward_data.h"
#include "ui/touch_drag_ui.h"
#include "ui/ui_animations.h"
#include "ui/ui_clip_player.h"

namespace entourage {
namespace {

// The record is written whether or not the widget exists, so it holds the last value asked for.
void WriteText(const engine::Ref<engine::Text>& widget, std::string& record,
               std::string_view value) {
  record.assign(value);
  if (engine::Text* text = widget.Get()) text->SetText(value);
}

// Decimal text of `value` in `buffer`, without allocating (the counters refresh every frame).
std::string_view Decimal(std::int64_t value, std::array<char, 24>& buffer) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 always suffice. The
  // returned view points into the caller's buffer and changes with the next conversion into it.
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string_view(buffer.data(), end - buffer.data())
                              : std::string_view();
}

// The clip a landing restarts: on the destination object itself.
void RestartClipOn(const engine::SceneObject* object) {
  // Accepts null so that callers can pass an unassigned reference's Get() straight in.
  if (!object) return;
  if (CUIClipPlayer* clip = object->GetComponent<CUIClipPlayer>()) clip->Play();
}

// Takes the first source in component order, passing over one that is already queued for
// destruction.
engine::AudioSource* FirstAudioSource(const engine::SceneObject& object) {
  for (const auto& c : object.GetComponents())
    if (auto* source = dynamic_cast<engine::AudioSource*>(c.get()); source && !c->IsDestroyQueued())
      return source;
  return nullptr;
}

}  // namespace

// Each string is the key its field is visited under. The spellings, odd ones such as
// PanalGameEndWithSuccess included, must stay as they are, or data stored under the old key no
// longer reaches the field.
void CGameplayUIBase::Describe(engine::Fields& f) {
  f("GameResultTextSuccess", GameResultTextSuccess);
  f("GameResultTextFail", GameResultTextFail);
  f("FeverModePanel", FeverModePanel);
  f("MainMenuPanel", MainMenuPanel);
  f("GamePlayPanel", GamePlayPanel);
  f("RestartPanel", RestartPanel);
  f("GamePlayPanelRunModeAddOnsVisibility", GamePlayPanelRunModeAddOnsVisibility);
  f("FeverModeSlider", FeverModeSlider);
  f("ImageProgressFill", ImageProgressFill);
  f("ProgressBar", ProgressBar);
  f("LevelText", LevelText);
  f("RewardText", RewardText);
  f("RewardTextVeryImportant", RewardTextVeryImportant);
  f("CollectedCoinsText", CollectedCoinsText);
  f("RewardDestination", RewardDestination);
  f("RewardDestinations", RewardDestinations);
  f("BonusText", BonusText);
  f("BonusDestination", BonusDestination);
  f("BonusAnimation", BonusAnimation);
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
  f("ProgressBarControllerObject", ProgressBarControllerObject);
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
  f("LoadingMenuPanel", LoadingMenuPanel);
  f("LoadingProgressFill", LoadingProgressFill);
}

// ---- lifecycle ---------------------------------------------------------------------------

void CGameplayUIBase::OnCreate() {
  // The HUD created last becomes the shared instance; OnDestroy allows for that.
  Instance = this;
  Cam = GetSceneObject().GetComponentInChildren<engine::Camera>(true);
  if (const engine::Camera* cam = Cam.Get()) mAudioOutput = FirstAudioSource(cam->GetSceneObject());
  // The assigned panels start as the scene authored them.
  for (std::size_t i = 0; i < kElementCount; ++i)
    if (engine::SceneObject* o = ElementObject(static_cast<EHudElement>(i)))
      Shown[i] = o->IsActiveSelf();
  // The group takes its initial visibility at its own creation, which may come after ours.
  const CObjectVisibilityController* addons = GamePlayPanelRunModeAddOnsVisibility.Get();
  // The loop above skips this element, since ElementObject returns null for the group, so its flag
  // is set by hand. Without a group the flag starts as true.
  Shown[static_cast<std::size_t>(EHudElement::RunModeAddOns)] =
      addons ? addons->InitialVisibility : true;
  // The tap-and-drag hand starts hidden, whatever the scene authored.
  SetShown(EHudElement::TapAndDragIndicator, false);
  // The PlayAchivementAnim overload that takes a colour uses these cached parts, so it needs no
  // search per popup.
  AchivementObjectCache.Fill(AchivementObject.Get());
}

void CGameplayUIBase::OnFirstFrame() {
  // The pool may have joined the scene after the HUD prepared its popups.
  ReserveForPrepared();
  const engine::Text* total = MainMenuTotalCoins.Get();
  // May stay null; SetMainMenuTotalCoins then writes the number directly instead of animating it.
  MainMenuTotalCoinsCounter = total ? total->GetComponent<CUIAnimations>() : nullptr;
  // A counter on the total's own object counts that text, whether or not its scene said so.
  if (CUIAnimations* counter = MainMenuTotalCoinsCounter.Get(); counter && !counter->m_Text)
    counter->m_Text = MainMenuTotalCoins;
}

engine::Camera* CGameplayUIBase::GetCam() const { return Cam.Get(); }

engine::AudioSource* CGameplayUIBase::GetAudioOutput() const { return mAudioOutput.Get(); }

void CGameplayUIBase::OnDestroy() {
  // A newer HUD may have taken over Instance already, and its registration must survive the old
  // one's destruction.
  if (Instance == this) Instance = nullptr;
  // Frees the copies that were never used. They are owned here and not by the scene, so nothing
  // else would release them.
  Prepared.clear();
  PreparedJump = nullptr;
  PreparedJumpOwner = nullptr;
}

void CGameplayUIBase::OnFrameTick() {
  // Enforced on every tick, so a panel that other code switches on is switched off again at the
  // next tick.
  if (ForceFeverModeOff) SetShown(EHudElement::FeverModePanel, false);
  if (ForceProgressBarOff) SetShown(EHudElement::ProgressBar, false);
  // In this mode the counter shows the account's total and follows it each frame. In session mode
  // the text changes only when SetCoinCollected() is called.
  if (!ShowSessionCoinCountInGamePlay) {
    std::array<char, 24> buffer;
    WriteText(CollectedCoinsText, CollectedCoinsValue, Decimal(TotalCoins(), buffer));
  }
}

void CGameplayUIBase::OnLateFrameTick() {
  // After every frame tick, so nothing that switches the button on this frame wins over it.
  if (SkipButtonHideEnabled) SetShown(EHudElement::SkipButton, false);
}

// ---- panels ------------------------------------------------------------------------------

void CGameplayUIBase::Init() {
  // Clears what the end of a level leaves behind: both result panels, their texts and the fever
  // slider. The menu, gameplay and restart panels are not touched.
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

// Menu and gameplay panels are on together here. GetVisiblePanel reports MainMenu in this state,
// because it tests the menu first.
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

// Shows the same panels as the restart menu; there is no separate level-switch state.
void CGameplayUIBase::EnterLevelSwitchMenu() { EnterRestartMenu(); }

// Leaves the success and fail panels as they are; Init or one of the menu calls is what hides
// them.
void CGameplayUIBase::ShowGamePlayUIs() {
  SetShown(EHudElement::MainMenuPanel, false);
  SetShown(EHudElement::GamePlayPanel, true);
  SetShown(EHudElement::RestartPanel, false);
  // The overload without an argument: refreshes the in-game counter from the account and leaves
  // the result texts alone.
  SetCoinCollected();
  if (ShowGoodLuckAnim) PlayAchivementAnim(CTextManager::GetText("Good Luck"));
  // Outright, not through the pool: a new game must not inherit the last one's particles.
  if (engine::SceneObject* particles = ParticlesWinInstance.Get()) GetWorld().Destroy(particles);
}

void CGameplayUIBase::ShowGamePlayRunModeAddOnUIs(bool val) {
  // Written directly, since SetShown would find no object for this element. The group's controller
  // does the actual switching.
  Shown[static_cast<std::size_t>(EHudElement::RunModeAddOns)] = val;
  if (CObjectVisibilityController* addons = GamePlayPanelRunModeAddOnsVisibility.Get())
    addons->SetIsVisibleAtGamePlay(val);
}

// Safe to repeat as far as particles go: InitWinParticles does nothing while a set still exists.
void CGameplayUIBase::ShowWinUIs() {
  InitWinParticles(WinParticlesRelToCam);
  SetShown(EHudElement::SuccessPanel, true);
  SetShown(EHudElement::FailPanel, false);
}

// The same panels as ShowWinUIs, without the particles.
void CGameplayUIBase::ShowWinUIsRunner() {
  SetShown(EHudElement::SuccessPanel, true);
  SetShown(EHudElement::FailPanel, false);
}

void CGameplayUIBase::ShowFailUIs() {
  SetShown(EHudElement::SuccessPanel, false);
  SetShown(EHudElement::FailPanel, true);
  ShowFailEmoji();
}

void CGameplayUIBase::ShowFailEmoji() {
  // A level without an effect manager shows no emoji.
  CEffectManagerBase* effects = CEffectManagerBase::EffectManagerBaseInstance.Get();
  if (!effects) return;
  // Placed relative to the world's main camera, not the HUD's own Cam, which serves the projection
  // of collect popups.
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  if (!cam) {
    engine::Log::Error("CGameplayUIBase on \"" + GetSceneObject().GetPath() +
                       "\": no main camera to place the fail emoji in front of; none shown");
    return;
  }
  const engine::SceneObject& eye = cam->GetSceneObject();
  // Offsets run along the camera's own up and forward directions, so the emoji keeps its place in
  // the view when the camera is tilted.
  const glm::vec3 position = eye.GetPosition() + eye.GetUp() * FailEmojiUDistMeter +
                             eye.GetForward() * FailEmojiCamDistaceMeter;
  // The manager's own fourfold scale is meant for a bare template; the HUD sets its own.
  if (engine::SceneObject* emoji = effects->StartFailEmojiEffect(position))
    emoji->SetLocalScale(FailEmojiScale);
}

void CGameplayUIBase::ShowWeaponInventory() { SetShown(EHudElement::WeaponInventory, true); }
void CGameplayUIBase::CloseWeaponInventory() { SetShown(EHudElement::WeaponInventory, false); }

// The order is a priority. ShowWinUIs and ShowFailUIs leave the gameplay panel on beneath the
// result, so the result panels must be tested before it, or a finished level would still report
// GamePlay.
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
  // Both result texts get the same words, so the caller need not know which of the two panels will
  // be shown.
  GameResultTextValue.assign(val);
  if (engine::Text* t = GameResultTextSuccess.Get()) t->SetText(val);
  if (engine::Text* t = GameResultTextFail.Get()) t->SetText(val);
}

// Fills the result screen's texts; the in-game counter belongs to the overload without an
// argument. With val = 5 the base texts read 5, and the multiplied one holds the translated "Win
// 3X", a line break and 15.
void CGameplayUIBase::SetCoinCollected(int val) {
  CoinCollected = val;
  std::array<char, 24> buffer;
  const std::string_view base = Decimal(val, buffer);
  // Both base texts must be written before the buffer is used again below, because base is a view
  // into it.
  WriteText(TextWinCoinBaseValue, WinCoinBaseValue, base);
  WriteText(TextLooseCoinBaseValue, LooseCoinBaseValue, base);
  // 3 x val in 64 bits: the result text must not wrap for a huge session. The application
  // calls this every frame of the result screen, so the text is built in the reused record.
  WinCoinMultipliedValue.assign(CTextManager::GetText("Win 3X"));
  WinCoinMultipliedValue.push_back('\n');
  // At the largest int, 2147483647, the product is 6442450941, which still has room in the buffer.
  WinCoinMultipliedValue.append(Decimal(static_cast<std::int64_t>(val) * 3, buffer));
  if (engine::Text* t = TextWinCointMultiplied.Get()) t->SetText(WinCoinMultipliedValue);
}

// Shows the session count or the total, as ShowSessionCoinCountInGamePlay selects, and 0 when the
// world has no coin account.
void CGameplayUIBase::SetCoinCollected() {
  const IHudCoinAccount* account = CoinAccount();
  int shown = 0;
  if (account)
    shown = ShowSessionCoinCountInGamePlay ? account->GetHudSessionCoins()
                                           : account->GetHudTotalCoins();
  std::array<char, 24> buffer;
  WriteText(CollectedCoinsText, CollectedCoinsValue, Decimal(shown, buffer));
}

// Writes the total straight into the menu text, without the counter animation that
// SetMainMenuTotalCoins uses when it can.
void CGameplayUIBase::UpdateTotalCoins() {
  std::array<char, 24> buffer;
  WriteText(MainMenuTotalCoins, MainMenuTotalCoinsValue, Decimal(TotalCoins(), buffer));
}

void CGameplayUIBase::SetMainMenuTotalCoins(int val) {
  MainMenuTotalCoinsTarget = val;
  // The application asks every frame of the menu; the counter ignores a repeated target.
  if (CUIAnimations* counter = MainMenuTotalCoinsCounter.Get()) {
    // On this path the counter owns the text and MainMenuTotalCoinsValue is not updated.
    counter->AnimateCounterText(val);
    return;
  }
  std::array<char, 24> buffer;
  WriteText(MainMenuTotalCoins, MainMenuTotalCoinsValue, Decimal(val, buffer));
}

// Asks the widget first, because an animating counter changes the widget's text without touching
// the record. The record answers only when there is no widget.
const std::string& CGameplayUIBase::GetMainMenuTotalCoinsText() const {
  if (const engine::Text* text = MainMenuTotalCoins.Get()) return text->GetText();
  return MainMenuTotalCoinsValue;
}

void CGameplayUIBase::SetItemName(std::string_view val) { WriteText(ItemName, ItemNameValue, val); }

void CGameplayUIBase::SetItemCount(int val) {
  std::array<char, 24> buffer;
  WriteText(ItemCount, ItemCountValue, Decimal(val, buffer));
}

// Takes 0 to 100 and stores 0 to 1: 25 becomes 0.25. Nothing is clamped here.
void CGameplayUIBase::SetFeverModePercent(float val) {
  FeverSliderValue = val * 0.01f;
  if (engine::Slider* s = FeverModeSlider.Get()) s->SetValue(FeverSliderValue);
}

void CGameplayUIBase::SetProgressPercent(float val) {
  // The record keeps the fraction, not the percentage that was passed in.
  ProgressFillValue = val * 0.01f;
  if (engine::Image* i = ImageProgressFill.Get()) i->SetFillAmount(ProgressFillValue);
}

// ---- praise popup ------------------------------------------------------------------------

std::string CGameplayUIBase::AchivementWord(int n) {
  // Counts above 6 append the excess: 7 gives "Wonderful+1". The subtraction is done in 64 bits so
  // that the lowest int cannot overflow; -1 gives "Wonderful+-7".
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
  const std::string word = AchivementWord(successive_hit_count);
  // The finished word is the lookup key, so a count of 7 looks up "Wonderful+1" as a whole.
  PlayAchivementAnim(CTextManager::GetText(word));
}

// The white variant. It searches the popup's children on every call instead of using the cache, so
// it finds a text widget that was added after OnCreate.
void CGameplayUIBase::PlayAchivementAnim(std::string_view text) {
  // The records and the play count advance before the popup is checked, so they count requests,
  // not popups seen.
  AchivementTextValue.assign(text);
  AchivementColor = {1, 1, 1, 1};
  ++AchivementPlayCount;
  const engine::SceneObject* popup = AchivementObject.Get();
  if (!popup) return;
  if (engine::Text* t = popup->GetComponentInChildren<engine::Text>(true)) {
    t->SetText(text);
    t->SetColor(AchivementColor);
  }
  // An empty word still pops: the clip restarts whatever the text.
  RestartClipOn(popup);
}

// The cached widget and clip are handled separately: either may be missing and the other still
// works.
void CGameplayUIBase::PlayAchivementAnim(std::string_view text, glm::vec4 col) {
  AchivementTextValue.assign(text);
  AchivementColor = col;
  ++AchivementPlayCount;
  if (engine::Text* t = AchivementObjectCache.mText.Get()) {
    t->SetText(text);
    t->SetColor(col);
  }
  if (CUIClipPlayer* clip = AchivementObjectCache.mAnimation.Get()) clip->Play();
}

// ---- win particles -------------------------------------------------------------------------

void CGameplayUIBase::InitWinParticles(bool rel_to_cam) {
  // One set at a time. The reference tests false once its object is gone, and only then can a new
  // set start.
  if (ParticlesWinInstance) return;
  engine::SceneObject* copy =
      CCloneHelpers::Clone(ParticlesWin.Get(), CObjectPoolingSystem::Instance.Get(), true);
  // No copy means no particles; the handle stays empty and a later call tries again.
  if (!copy) return;
  ParticlesWinInstance = copy;
  if (rel_to_cam) {
    // The routine gets its own reference, so it can notice when the particles are destroyed while
    // it is still running.
    StartRoutine(
        PositionWinParticles(ParticlesWinInstance, WinParticleDistFromCam, kWinParticlesFollowSec));
  } else {
    copy->SetPosition(ParticlesWinPos);
  }
}

// Read only when a set is created with rel_to_cam off; particles already in the scene do not move.
void CGameplayUIBase::SetWinParticlesPosition(glm::vec3 pos) { ParticlesWinPos = pos; }

void CGameplayUIBase::DestroyWinParticles() {
  // The handle stays set: until the pool really destroys the copy, no new particles start.
  if (engine::SceneObject* particles = ParticlesWinInstance.Get())
    CCloneHelpers::Destroy(particles, CObjectPoolingSystem::Instance.Get());
}

// Keeps the particles in front of the main camera for duration_sec, one step per frame. The
// parameters are taken by value because a coroutine outlives the call that started it, and
// references to the caller's arguments could dangle after the first wait.
engine::Routine CGameplayUIBase::PositionWinParticles(engine::Ref<engine::SceneObject> particle,
                                                      float dist_from_cam, float duration_sec) {
  CTickTock timer(GetWorld().GetTime());
  while (timer.Tock() <= duration_sec) {
    // Looked up again after every wait, since the object may have been destroyed between frames.
    engine::SceneObject* p = particle.Get();
    if (!p) co_return;
    // In a frame without a main camera the particles stay at their last position.
    if (engine::Camera* cam = engine::Camera::Main(GetWorld())) {
      const engine::SceneObject& eye = cam->GetSceneObject();
      p->SetPosition(eye.GetPosition() + eye.GetForward() * dist_from_cam);
    }
    co_await engine::NextFrame();
  }
}

// ---- collect popups ------------------------------------------------------------------------

void CGameplayUIBase::RecordPopup(const SCollectPopupRequest& request) {
  // Each collect call comes here first, so the request is on record even if nothing can be shown.
  // Clearing LastPopupObject means that it is set afterwards only if SpawnPopup succeeded for this
  // very request.
  LastCollectPopup = request;
  ++CollectPopupCount;
  LastPopupObject = nullptr;
}

// Returns false when the projection yields a coordinate that is not finite. The caller then skips
// the popup, and coins that are due are paid at once.
bool CGameplayUIBase::ProjectToScreen(glm::vec3 world_point, glm::vec3& screen_point) {
  screen_point = engine::UiService::ProjectToScreen(GetWorld(), world_point, Cam.Get());
  if (std::isfinite(screen_point.x) && std::isfinite(screen_point.y)) return true;
  ReportOnce("Cam", "no camera to project collect popups with; coins are paid at once");
  return false;
}

// Builds one popup at screen_point, carrying its reward and growing from start_scale to full size.
// It returns null when the template is unassigned or no copy can be made; the caller must then
// settle the coins itself. It does not start the flight: that is StartShowup's work.
engine::SceneObject* CGameplayUIBase::SpawnPopup(const engine::Ref<engine::Text>& tmpl,
                                                 std::string_view field, glm::vec3 screen_point,
                                                 int reward, bool credit_on_landing,
                                                 glm::vec3 start_scale) {
  const engine::Text* text_template = tmpl.Get();
  if (!text_template) {
    ReportOnce(field, "is not assigned; popups are not shown");
    return nullptr;
  }
  engine::SceneObject& source = text_template->GetSceneObject();
  // Filled in only when a copy made ahead is used. After an ordinary clone they are still null and
  // the components are added below.
  CRewardData* data = nullptr;
  CLifeController* life = nullptr;
  CObjectJumpTransformer* jump = nullptr;
  engine::SceneObject* popup = TakePreparedPopup(source, data, life, jump);
  if (!popup) popup = CCloneHelpers::Clone(&source, CObjectPoolingSystem::Instance.Get(), true);
  if (!popup) return nullptr;
  if (!data) data = popup->AddComponent<CRewardData>();
  // The amount travels with the popup. RewardTransformComplete reads both values back when it
  // lands.
  data->Reward = reward;
  data->CreditOnLanding = credit_on_landing;

  // Placed beside its template, under the same parent, so that both share one layer.
  popup->SetParent(source.GetParent(), false);
  const engine::RectTransform* source_rect = engine::RectTransform::Of(source);
  if (engine::RectTransform* rect = engine::RectTransform::Of(*popup); rect && source_rect)
    rect->SetSize(source_rect->GetSize());
  if (engine::Text* text = popup->GetComponent<engine::Text>())
    text->SetText("+" + std::to_string(reward));

  if (!life) life = popup->AddComponent<CLifeController>();
  life->LifeTimeSec = kPopupLifeTimeSec;
  // The end of the growth must not remove the popup, which still has to fly. The jump set up in
  // StartShowup destroys it on landing.
  life->DestroyObjectWhenFinished = false;
  life->ScaleTimeSec = kPopupScaleTimeSec;
  life->StartScale = start_scale;
  life->EndScale = {1, 1, 1};
  // The life controller scales from its first tick; until then the popup must not flash at
  // the template's size.
  popup->SetLocalScale(start_scale);

  engine::Random& random = engine::Random::Global();
  // Drawn into named variables one after the other, because C++ leaves the evaluation order of
  // function arguments open and the two draws could swap between compilers. The offsets are never
  // negative, so popups scatter from the point in one diagonal direction.
  const int a = random.RangeIntInclusive(0, kPopupJitterMax);
  const int b = random.RangeIntInclusive(0, kPopupJitterMax);
  CObjectTransformer::SetLayerPosition(
      *popup, screen_point + glm::vec3(static_cast<float>(a), static_cast<float>(b), 0));
  LastPopupObject = popup;
  // Hands the ready-made jump to StartShowup. The owner pointer ties it to this popup, so another
  // popup cannot pick it up; after an ordinary clone both are null.
  PreparedJump = jump;
  PreparedJumpOwner = jump ? popup : nullptr;
  return popup;
}

// ---- popups made ahead -----------------------------------------------------------------------

void CGameplayUIBase::PrepareRewardPopups(int count) {
  // Builds copies of the RewardText template outside the scene, with their components and landing
  // call in place, so that a later popup only has to be attached. Calls add up: 5 and then 3 leave
  // 8 copies, provided the template has not changed in between and none was used.
  engine::Text* text_template = RewardText.Get();
  if (!text_template || count <= 0) return;
  engine::SceneObject& source = text_template->GetSceneObject();
  PreparedPopups* set = nullptr;
  for (PreparedPopups& s : Prepared)
    if (s.Source.Get() == &source) set = &s;
  if (!set) set = &Prepared.emplace_back();
  // Copies of a template that has changed since would look outdated, so they are dropped. A new
  // set fails this test too, but has nothing to clear.
  if (!set->StillMatches(source)) set->Copies.clear();
  // The snapshot that StillMatches compares with the template before a copy is used.
  set->Source = &source;
  set->ActiveSelf = source.IsActiveSelf();
  set->Position = source.GetLocalPosition();
  set->Rotation = source.GetLocalRotation();
  set->Scale = source.GetLocalScale();
  set->ComponentCount = source.GetComponents().size();
  set->ChildCount = source.GetChildCount();
  engine::World& world = GetWorld();
  set->Copies.reserve(set->Copies.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<engine::SceneObject> copy = world.GetContent().CloneTree(source);
    // Copies made so far stay usable; the set is just smaller than asked for.
    if (!copy) break;
    // Named as the pool names its clones, so a prepared popup cannot be told from a cloned one by
    // its name.
    copy->SetName(CObjectPoolingSystem::CloneName(source));
    PreparedPopup& prepared = set->Copies.emplace_back();
    // In the order SpawnPopup and StartShowup would add them.
    prepared.Data = copy->AddComponent<CRewardData>();
    // These pointers stay valid when the owner moves below: moving a unique_ptr does not move the
    // object it owns.
    prepared.Life = copy->AddComponent<CLifeController>();
    prepared.Jump = copy->AddComponent<CObjectJumpTransformer>();
    // The false selects the reward's landing call. StartShowup counts on this and replaces the
    // call only for a bonus.
    SetLandingCall(*prepared.Jump, false);
    prepared.Object = std::move(copy);
  }
  ReserveForPrepared();
}

size_t CGameplayUIBase::GetPreparedPopupCount() const {
  size_t count = 0;
  for (const PreparedPopups& s : Prepared) count += s.Copies.size();
  return count;
}

// Each popup passes through the scene's top level into the popup layer and stays there once it
// has landed, queued in the pool's discard list: room for all of them in each.
void CGameplayUIBase::ReserveForPrepared() {
  // Only capacity is reserved, based on the current sizes, so calling this again from OnFirstFrame
  // adds no children and no entries.
  size_t count = GetPreparedPopupCount();
  if (count == 0) return;
  engine::SceneObject& top = GetWorld().GetSceneRoot();
  top.ReserveChildren(top.GetChildCount() + 4);
  for (const PreparedPopups& s : Prepared)
    if (engine::SceneObject* layer = s.Source ? s.Source->GetParent() : nullptr)
      layer->ReserveChildren(layer->GetChildCount() + s.Copies.size());
  // Without a pool this step is skipped; the call in OnFirstFrame makes up for it if the pool has
  // appeared by then.
  if (CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get())
    pool->DestroyedObjects.reserve(pool->DestroyedObjects.size() + count);
}

bool CGameplayUIBase::PreparedPopups::StillMatches(const engine::SceneObject& source) const {
  // Exact comparison of the floating-point values is right here: the snapshot is a plain copy, so
  // an untouched template compares equal bit for bit.
  return Source.Get() == &source && ActiveSelf == source.IsActiveSelf() &&
         Position == source.GetLocalPosition() && Rotation == source.GetLocalRotation() &&
         Scale == source.GetLocalScale() && ComponentCount == source.GetComponents().size() &&
         ChildCount == source.GetChildCount();
}

// Returns null when the popup has to be cloned in the ordinary way, and leaves the three component
// pointers alone in that case.
engine::SceneObject* CGameplayUIBase::TakePreparedPopup(engine::SceneObject& source,
                                                        CRewardData*& data, CLifeController*& life,
                                                        CObjectJumpTransformer*& jump) {
  for (PreparedPopups& set : Prepared) {
    if (set.Source.Get() != &source) continue;
    // Returns instead of searching on, because PrepareRewardPopups keeps one set per template.
    if (set.Copies.empty() || !set.StillMatches(source)) return nullptr;
    // A pool that serves the template hands out its own copies.
    const CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
    if (pool && pool->ObjectsPool.count(source.GetId()) != 0) return nullptr;
    // Ownership leaves the set before the object enters the scene, so the same copy can never be
    // handed out twice.
    PreparedPopup prepared = std::move(set.Copies.back());
    set.Copies.pop_back();
    // As CCloneHelpers::Clone puts a fresh copy in the scene: at the top level, then active.
    engine::SceneObject* popup = GetWorld().AttachPrepared(std::move(prepared.Object));
    CCloneHelpers::SetActive(popup, true);
    data = prepared.Data;
    life = prepared.Life;
    jump = prepared.Jump;
    return popup;
  }
  return nullptr;
}

// Pays a reward, either on landing or in place of a popup that could not be made. It does nothing
// for rewards that are not to be credited or when there is no coin account.
void CGameplayUIBase::CreditNow(int reward, bool credit_on_landing) {
  if (!credit_on_landing) return;
  if (IHudCoinAccount* account = CoinAccount()) account->CreditHudCoins(reward);
}

void CGameplayUIBase::StartPointCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                            bool play_reward_sound, bool credit_on_landing) {
  RecordPopup({ECollectPopupKind::Point, position, reward, screen_offset, play_reward_sound, 0,
               credit_on_landing});
  glm::vec3 p;
  engine::SceneObject* popup = nullptr;
  // The template is tested before its scale is read, because the arguments are evaluated before
  // SpawnPopup can report it missing. The popup starts at the template's own scale and goes from
  // there to 1.
  if (ProjectToScreen(position, p))
    popup = SpawnPopup(RewardText, "RewardText", p + screen_offset, reward, credit_on_landing,
                       RewardText ? RewardText->GetSceneObject().GetLocalScale() : glm::vec3(1));
  // Exactly one side settles the reward: immediate payment here, or the landing callback of the
  // popup below.
  if (!popup) {
    CreditNow(reward, credit_on_landing);
  } else {
    RewardShowupNotifier(*popup);
  }
  // Requested whether or not a popup appeared.
  if (play_reward_sound) PlayRewardSound();
}

void CGameplayUIBase::StartPointCollectAnimVeryImportant(glm::vec3 position, int reward,
                                                         glm::vec3 screen_offset) {
  StartPointCollectAnimVeryImportant(position, reward, screen_offset, 0);
}

// Uses its own template, always credits, asks for no reward sound, and passes mid_delay on to the
// jump.
void CGameplayUIBase::StartPointCollectAnimVeryImportant(glm::vec3 position, int reward,
                                                         glm::vec3 screen_offset, float mid_delay) {
  RecordPopup({ECollectPopupKind::PointVeryImportant, position, reward, screen_offset, false,
               mid_delay, true});
  glm::vec3 p;
  engine::SceneObject* popup = nullptr;
  if (ProjectToScreen(position, p))
    popup = SpawnPopup(
        RewardTextVeryImportant, "RewardTextVeryImportant", p + screen_offset, reward, true,
        RewardTextVeryImportant ? RewardTextVeryImportant->GetSceneObject().GetLocalScale()
                                : glm::vec3(1));
  if (!popup) {
    CreditNow(reward, true);
    return;
  }
  RewardShowupNotifier(*popup, mid_delay);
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
  // The point is already in screen space, so no camera is needed. Starting at scale zero, the
  // popup grows out of nothing.
  engine::SceneObject* popup =
      SpawnPopup(RewardText, "RewardText", screen_space, reward, true, {0, 0, 0});
  if (!popup) {
    CreditNow(reward, true);
  } else {
    RewardShowupNotifier(*popup);
  }
  if (play_reward_sound) PlayRewardSound();
}

void CGameplayUIBase::StartBonusCollectAnim(glm::vec3 position, int reward, glm::vec3 screen_offset,
                                            bool play_reward_sound) {
  // A bonus is never credited.
  RecordPopup(
      {ECollectPopupKind::Bonus, position, reward, screen_offset, play_reward_sound, 0, false});
  glm::vec3 p;
  engine::SceneObject* popup = nullptr;
  if (ProjectToScreen(position, p))
    popup = SpawnPopup(BonusText, "BonusText", p + screen_offset, reward, false, {0, 0, 0});
  // The hop starts when the popup has finished growing in.
  if (popup) {
    // Reward popups get their jump at once; a bonus gets it only when its life controller reports
    // the end of the growth.
    if (auto* life = popup->GetComponent<CLifeController>()) {
      // The lambda holds a reference and not a bare this, so a popup that outlives the HUD finds
      // null and does nothing.
      engine::Ref<CGameplayUIBase> hud(this);
      life->LifeTimeNotifier = [hud](engine::SceneObject& obj) {
        if (CGameplayUIBase* h = hud.Get()) h->BonusShowupNotifier(obj);
      };
    }
  }
  if (play_reward_sound) PlayRewardSound();
}

void CGameplayUIBase::RewardShowupNotifier(engine::SceneObject& obj) {
  RewardShowupNotifier(obj, 0);
}

// Only the flight is set up here; the coins are credited when the jump reports its landing.
void CGameplayUIBase::RewardShowupNotifier(engine::SceneObject& obj, float mid_delay) {
  StartShowup(obj, RewardDestination, "RewardDestination", mid_delay, false);
}

void CGameplayUIBase::BonusShowupNotifier(engine::SceneObject& obj) {
  StartShowup(obj, BonusDestination, "BonusDestination", 0, true);
}

// Sends a popup from its present place to the destination. Rewards and bonuses share this path and
// differ only in destination, delay and landing call.
void CGameplayUIBase::StartShowup(engine::SceneObject& obj,
                                  const engine::Ref<engine::SceneObject>& destination,
                                  std::string_view destination_field, float mid_delay, bool bonus) {
  // A popup made ahead brings its jump, with the reward's landing call already set.
  CObjectJumpTransformer* jump = PreparedJumpOwner == &obj ? PreparedJump : nullptr;
  // The call set ahead is the reward's, so a bonus must replace it even on a ready-made jump.
  const bool landing_set = jump && !bonus;
  // Cleared at once, so the hand-over from SpawnPopup is used a single time.
  PreparedJump = nullptr;
  PreparedJumpOwner = nullptr;
  if (!jump) jump = obj.AddComponent<CObjectJumpTransformer>();
  jump->TravelTimeSec = kPopupTravelTimeSec;
  jump->DestroyObjectWhenFinished = true;
  // Read after SpawnPopup has placed the popup, so the flight starts from the scattered position
  // and not from the bare screen point.
  jump->StartPoint = CObjectTransformer::GetLayerPosition(obj);
  if (const engine::SceneObject* target = destination.Get()) {
    jump->EndPoint = CObjectTransformer::GetLayerPosition(*target);
  } else {
    // Without a destination the jump still runs and still lands, so the landing call fires and the
    // coins are credited.
    jump->EndPoint = jump->StartPoint;
    ReportOnce(destination_field, "is not assigned; popups land where they start");
  }
  jump->MidDelay = mid_delay;
  if (!landing_set) SetLandingCall(*jump, bonus);
}

// Chooses what the jump reports to on landing. It is shared by PrepareRewardPopups, which sets the
// call ahead, and StartShowup, which sets it for a new jump or a bonus.
void CGameplayUIBase::SetLandingCall(CObjectJumpTransformer& jump, bool bonus) {
  // The popup may outlive the HUD by a frame when the scene goes: the callback holds a Ref.
  engine::Ref<CGameplayUIBase> hud(this);
  if (bonus) {
    jump.LifeTimeNotifier = [hud](engine::SceneObject& o) {
      if (CGameplayUIBase* h = hud.Get()) h->BonusTransformComplete(o);
    };
  } else {
    jump.LifeTimeNotifier = [hud](engine::SceneObject& o) {
      if (CGameplayUIBase* h = hud.Get()) h->RewardTransformComplete(o);
    };
  }
}

// The landing of a reward. The coins are credited before the counter is refreshed, so the text
// shown already includes them.
void CGameplayUIBase::RewardTransformComplete(engine::SceneObject& obj) {
  ++LandedPopupCount;
  if (const CRewardData* data = obj.GetComponent<CRewardData>())
    CreditNow(data->Reward, data->CreditOnLanding);
  SetCoinCollected();
  // RewardDestination is the fallback for an empty list. One entry is enough to rule it out, even
  // an unassigned one.
  bool any = false;
  for (const auto& destination : RewardDestinations) {
    any = true;
    RestartClipOn(destination.Get());
  }
  if (!any) RestartClipOn(RewardDestination.Get());
}

// A landed bonus only counts and replays its clip; no coins are credited and the counter is not
// refreshed.
void CGameplayUIBase::BonusTransformComplete(engine::SceneObject&) {
  ++LandedPopupCount;
  if (CUIClipPlayer* clip = BonusAnimation.Get()) clip->Play();
}

void CGameplayUIBase::PlayRewardSound() { ++RewardSoundPlayCount; }

// ---- tutorial indicators and the skip button ------------------------------------------------

void CGameplayUIBase::ShowIndicator(EHudElement element, std::string_view missing_message) {
  // Logged on every call, unlike ReportOnce, and the Shown flag stays as it was.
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
  // Hiding an unassigned indicator is silent, while showing one is logged as an error.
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
  // Recorded only when the indicator exists, and kept even if it has no CTouchDragUI to receive
  // the positions.
  TapPositionWorld = tap_pos_world_space;
  DragEndPositionWorld = drag_end_pos_world_space;
  if (CTouchDragUI* hand = TapAndDragIndicator->GetComponent<CTouchDragUI>())
    hand->SetDragPositions(tap_pos_world_space, drag_end_pos_world_space);
}

// While SkipButtonHideEnabled is set, OnLateFrameTick hides the button again.
void CGameplayUIBase::ShowSkipButton() { SetShown(EHudElement::SkipButton, true); }

// ---- recording hooks -------------------------------------------------------------------------

void CGameplayUIBase::Reset() { ++ResetCount; }

void CGameplayUIBase::ShowLoadingMenu() { SetShown(EHudElement::LoadingMenu, true); }

void CGameplayUIBase::HideLoadingMenu() { SetShown(EHudElement::LoadingMenu, false); }

void CGameplayUIBase::SetLoadingProgressPercent(float percent) {
  // The record keeps the percentage while the image gets the fraction: 40 is stored as 40 and
  // fills 0.4.
  LoadingProgressPercent = percent;
  if (engine::Image* fill = LoadingProgressFill.Get()) fill->SetFillAmount(percent * 0.01f);
}

// ---- helpers ---------------------------------------------------------------------------------

void CGameplayUIBase::SetShown(EHudElement element, bool on) {
  // Recorded even when no object is assigned, so IsShown and GetVisiblePanel answer from what was
  // asked and not from what the scene contains.
  Shown[static_cast<std::size_t>(element)] = on;
  if (engine::SceneObject* o = ElementObject(element)) o->SetActive(on);
}

// Maps an element to its scene object, or to null if it is unassigned. OnCreate walks all elements
// through here, so a new one needs its own case, or its flag will not follow the scene.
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
    case EHudElement::LoadingMenu:
      return LoadingMenuPanel.Get();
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
    case EHudElement::RunModeAddOns:
      return nullptr;  // a group: its visibility controller switches it
  }
  return nullptr;
}

void CGameplayUIBase::ClearResultTexts() { SetGameResultText(""); }

void CGameplayUIBase::ReportOnce(std::string_view field, std::string_view problem) {
  // Only the field name is compared, so a second, different problem with the same field is not
  // logged. This keeps failures that recur with every popup from flooding the log.
  for (const std::string& reported : ReportedFields)
    if (reported == field) return;
  ReportedFields.emplace_back(field);
  engine::Log::Error("CGameplayUIBase on \"" + GetSceneObject().GetPath() +
                     "\": " + std::string(field) + ": " + std::string(problem));
}

// Looks the account up once and reuses it while its component lives; once that is gone, the world
// is searched again.
IHudCoinAccount* CGameplayUIBase::CoinAccount() const {
  if (engine::Component* owner = CoinAccountOwner.Get())
    if (auto* account = dynamic_cast<IHudCoinAccount*>(owner)) return account;
  IHudCoinAccount* account = GetWorld().FindObjectOfType<IHudCoinAccount>();
  // The reference holds a component, so the interface is cast across to it. When nothing was found
  // this stores null, and the next call searches again.
  CoinAccountOwner = dynamic_cast<engine::Component*>(account);
  return account;
}

int CGameplayUIBase::TotalCoins() const {
  const IHudCoinAccount* account = CoinAccount();
  // A world without an account counts as 0 coins, so the counters still show a number.
  return account ? account->GetHudTotalCoins() : 0;
}

}  // namespace entourage
