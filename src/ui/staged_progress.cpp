/*
 * Drives two result displays. In the first, a state machine stepped once a frame waits for a stage
 * count, clones the segments and then counts finish signals, while each segment moves its own fill
 * toward the percentage last written to it. In the second, a pending rating shared by the whole
 * class is picked up by a frame tick, which starts a routine that plays the background and star
 * clips on a timer.
 */
#include "ui/staged_progress.h"

#include <algorithm>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/lang_model.h"
#include "ui/ui_clip_player.h"

namespace entourage {

// ---- one segment ---------------------------------------------------------------------------

void CStagedUIItem::Describe(engine::Fields& f) {
  f("InCompletedColor", InCompletedColor);
  f("StageItemCount", StageItemCount);
  f("SpottedItemCount", SpottedItemCount);
  f("ProgressPercent", ProgressPercent);
  f("FillingImage", FillingImage);
}

void CStagedUIItem::Operations(engine::OpTable& ops) {
  ops("SetProgressPercentStaged", &CStagedUIItem::SetProgressPercentStaged, {"val"});
  ops("IncreaseSpottedItemCount", &CStagedUIItem::IncreaseSpottedItemCount, {"val"});
}

void CStagedUIItem::OnFirstFrame() {
  ProgressRamp = CRampGeneric();
  ProgressRamp.UseClock(GetWorld().GetTime());
  ProgressRamp.RampRate = 2;
  RampReady = true;
  if (engine::Image* fill = FillingImage.Get()) {
    fill->SetType(engine::EImageType::Filled);
    fill->SetFillMethod(engine::EFillMethod::Horizontal);
  }
}

void CStagedUIItem::OnFrameTick() {
  // The ramp gets its clock in OnFirstFrame, so a tick before that is skipped.
  if (!RampReady) return;
  // Percent becomes a fraction: 50 gives a target of 0.5, which the ramp approaches over the
  // following frames.
  ProgressRamp.SetTargetVal(ProgressPercent * 0.01f);
  const float value = ProgressRamp.Update();
  if (engine::Image* fill = FillingImage.Get()) fill->SetFillAmount(value);
}

void CStagedUIItem::OnStageInCompleted() {
  if (engine::Image* image = GetComponent<engine::Image>())
    image->SetColor(InCompletedColor);
  else
    engine::Log::Warning("There isn't Image Component.Add Image Component");
}

void CStagedUIItem::SetStageToText(int stage_number) {
  if (engine::Text* text = GetSceneObject().GetComponentInChildren<engine::Text>(true))
    text->SetText(std::string(CTextManager::GetText("Stage ")) + std::to_string(stage_number));
}

// ---- the row of segments ------------------------------------------------------------------

engine::Ref<CStagedProgressUI> CStagedProgressUI::StagedProgressUIInstance;

void CStagedProgressUI::Describe(engine::Fields& f) {
  f("StagedUIItemTemplate", StagedUIItemTemplate);
  f("Container", Container);
  f("CurrentLevel", CurrentLevel);
  f("NextLevel", NextLevel);
  f("StageCount", StageCount);
}

void CStagedProgressUI::Operations(engine::OpTable& ops) {
  ops("SetStageCount", &CStagedProgressUI::SetStageCount, {"val"});
  ops("SetIsStageFinish", &CStagedProgressUI::SetIsStageFinish, {"is_stage_finish"});
  ops("SetIsItemFounded", &CStagedProgressUI::SetIsItemFounded, {"is_item_founded"});
  ops("SetProgressPercents", &CStagedProgressUI::SetProgressPercents,
      {"stage_index", "progress_percent"});
  ops("SetLevels", &CStagedProgressUI::SetLevels, {"current_level"});
  ops("SetInCompleteAllStagesProgress", &CStagedProgressUI::SetInCompleteAllStagesProgress);
  ops("CompleteCurrentStage", &CStagedProgressUI::CompleteCurrentStage);
}

// The shared reference is set here and not on creation, so it is empty until the first frame.
void CStagedProgressUI::OnFirstFrame() {
  StagedProgressUIInstance = this;
  CurrentStageState = EStageState::WaitForStageCount;
}

void CStagedProgressUI::OnDestroy() {
  if (StagedProgressUIInstance.Get() == this) StagedProgressUIInstance = nullptr;
}

// With a StageCount of 2, one tick leaves the waiting state and the next builds the segments. Each
// finish signal then takes two ticks: one consumes it and raises CurrentStageIndex, the other
// checks for the end. After the second signal the index is 2, equal to StageCount, and the machine
// rests.
void CStagedProgressUI::OnFrameTick() {
  switch (CurrentStageState) {
    case EStageState::WaitForStageCount:
      if (StageCount > 0) CurrentStageState = EStageState::InitState;
      break;
    case EStageState::InitState:
      MakeSegments();
      CurrentStageState = EStageState::StageProcessing;
      break;
    case EStageState::StageProcessing:
      if (IsStageFinish) {
        IsStageFinish = false;
        CurrentStageIndex += 1;
        CurrentStageState = EStageState::CurrentStageCompleted;
      }
      break;
    case EStageState::CurrentStageCompleted:
      // The state must be set before the check, which overwrites it with AllStageCompleted after
      // the last stage.
      CurrentStageState = EStageState::StageProcessing;
      CheckAllStageCompleted();
      break;
    case EStageState::StageItemFound:
    case EStageState::AllStageCompleted:
      break;
  }
}

void CStagedProgressUI::MakeSegments() {
  engine::Log::Debug("Stage Count:" + std::to_string(StageCount));
  StageItems.clear();
  const engine::SceneObject* templ = StagedUIItemTemplate.Get();
  engine::SceneObject* container = Container.Get();
  // Only the segments are lost here: the state machine still moves on and counts stages, and
  // SetProgressPercents finds no items.
  if (!templ || !container) {
    engine::Log::Error("CStagedProgressUI on \"" + GetSceneObject().GetPath() + "\": field \"" +
                       (templ ? "Container" : "StagedUIItemTemplate") +
                       "\" is not set; no segments are made");
    return;
  }
  for (int i = 0; i < StageCount; ++i) {
    engine::SceneObject* copy = GetWorld().Clone(*templ, container);
    if (!copy) continue;
    copy->SetName("Stage" + std::to_string(i + 1));
    copy->SetActive(true);
    copy->SetLocalScale({1, 1, 1});
    CStagedUIItem* item = copy->GetComponent<CStagedUIItem>();
    // A copy without the component still gets an empty entry, so the entries after it keep their
    // stage index.
    StageItems.emplace_back(item);
    if (item) {
      item->OnStageInCompleted();
      item->SetStageToText(i + 1);
    }
  }
}

void CStagedProgressUI::SetProgressPercents(int stage_index, float progress_percent) {
  if (stage_index < 0 || stage_index >= static_cast<int>(StageItems.size())) return;
  if (CStagedUIItem* item = StageItems[static_cast<size_t>(stage_index)].Get())
    item->ProgressPercent = progress_percent;
}

void CStagedProgressUI::SetLevels(int current_level) {
  if (engine::Text* t = CurrentLevel.Get()) t->SetText(std::to_string(current_level));
  // Widening before the addition keeps the largest int from overflowing; a current level of 7
  // shows 8 here.
  if (engine::Text* t = NextLevel.Get())
    t->SetText(std::to_string(static_cast<long long>(current_level) + 1));
}

void CStagedProgressUI::SetInCompleteAllStagesProgress() {
  for (const engine::Ref<CStagedUIItem>& ref : StageItems)
    if (CStagedUIItem* item = ref.Get()) {
      item->OnStageInCompleted();
      item->ProgressPercent = 0;
    }
}

// Consumes the finish signal as the StageProcessing tick does, but from a direct call and whatever
// the current state.
void CStagedProgressUI::CheckStageIsCompleted() {
  if (IsStageFinish) {
    CurrentStageState = EStageState::CurrentStageCompleted;
    IsStageFinish = false;
    CurrentStageIndex += 1;
  } else {
    CurrentStageState = EStageState::StageProcessing;
  }
}

void CStagedProgressUI::CheckAllItemsSpotted() {
  if (CurrentStageIndex < 0 || CurrentStageIndex >= static_cast<int>(StageItems.size())) return;
  const CStagedUIItem* item = StageItems[static_cast<size_t>(CurrentStageIndex)].Get();
  if (item && item->IsAllItemSpotted()) CurrentStageState = EStageState::CurrentStageCompleted;
}

void CStagedProgressUI::CheckAllStageCompleted() {
  if (CurrentStageIndex == StageCount) {
    CurrentStageState = EStageState::AllStageCompleted;
    engine::Log::Debug("All Stages Done!");
  }
}

// The fill goes to the current index, which the signal raises only on a later tick.
void CStagedProgressUI::CompleteCurrentStage() {
  SetProgressPercents(CurrentStageIndex, 100);
  SetIsStageFinish(true);
}

// ---- stars ---------------------------------------------------------------------------------

engine::Ref<CStarRatingUI> CStarRatingUI::Instance;
// Starting at 0 lets the first tick of an enabled component play the background with no stars.
int CStarRatingUI::Rating = 0;

void CStarRatingUI::Describe(engine::Fields& f) {
  f("BackgroundAnimation", BackgroundAnimation);
  f("StarAnimations", StarAnimations);
  f("TestRating", TestRating);
  f("Test", Test);
}

void CStarRatingUI::Operations(engine::OpTable& ops) {
  ops("PlayStarRating", [](CStarRatingUI& self, int rating) { self.PlayStarRating(rating, true); },
      {"rating"});
  ops("PlayStarAnimations", &CStarRatingUI::PlayStarAnimations, {"rating"});
  ops("SetTest", &CStarRatingUI::SetTest, {"test"});
}

void CStarRatingUI::OnCreate() {
  Instance = this;
  // Saved ticked: the trigger fires as the scene comes up.
  if (Test) SetTest(true);
}

void CStarRatingUI::SetTest(bool test) {
  Test = test;
  if (!Test) return;
  // Cleared before playing, so each setting to true plays one time.
  Test = false;
  PlayStarRating(TestRating, true);
}

void CStarRatingUI::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

// Enabling matters because the component disables itself after each rating it takes; while
// disabled it would leave Rating pending.
void CStarRatingUI::PlayStarRating(int rating, bool enable) {
  Rating = rating;
  SetEnabled(enable);
}

// Only stores the rating: it stays pending until an enabled component ticks, and another call
// before that replaces it.
void CStarRatingUI::PlayStarRating(int rating) { Rating = rating; }

void CStarRatingUI::OnFrameTick() {
  if (Rating < 0) return;
  PlayStarAnimations(Rating);
  // Marks the rating as taken, so enabling the component again does not replay it.
  Rating = -1;
  SetEnabled(false);  // its routine goes on
}

void CStarRatingUI::PlayStarAnimations(int rating) {
  StarsPlayed = 0;
  BackgroundPlayed = false;
  StartRoutine(CrPlayStarAnimations(rating));
}

engine::Routine CStarRatingUI::CrPlayStarAnimations(int rating) {
  co_await engine::Wait(0.75);
  if (CUIClipPlayer* background = BackgroundAnimation.Get()) background->Play();
  BackgroundPlayed = true;
  co_await engine::Wait(2);
  // Clamping guards the index below: with 3 clips a rating of 5 plays 3 stars and a negative one
  // none.
  rating = std::clamp(rating, 0, static_cast<int>(StarAnimations.size()));
  for (int i = 0; i < rating; ++i) {
    if (CUIClipPlayer* star = StarAnimations[static_cast<size_t>(i)].Get()) star->Play();
    // Counted even when the clip reference is empty, and the half-second wait follows as well.
    ++StarsPlayed;
    co_await engine::Wait(0.5);
  }
}

}  // namespace entourage
