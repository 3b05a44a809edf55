/*
 * Fills a results board with one row per racer, fades it in, and empties it again.
 * ShowRaceResultUI discards the rows listed in RaceResultItems, clones and fills new ones, and
 * starts FadeBoardIn; HideRaceResultUI undoes this and switches the board off. Activation and
 * deactivation of the object toggle the ToggleOffObjects, and deactivation also runs the hide.
 * FadeHandle lets both paths stop a running fade, and SwitchingOff tells the hide that the object
 * is already going inactive.
 */
#include "gameplay/race_result_ui.h"

#include <string>

#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "gameplay/race_result_item.h"
#include "gameplay/ui_animated_fade_in.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

void CRacerResult::Describe(engine::Fields& f) {
  f("IsPlayer", IsPlayer);
  f("Place", Place);
  f("RacerName", RacerName);
  f("CountyFlag", CountyFlag);
  f("Score", Score);
}

void CRaceResultUI::Describe(engine::Fields& f) {
  f("RaceResultCanvasGoup", RaceResultCanvasGoup);
  f("Content", Content);
  f("RaceResultItem", RaceResultItem);
  f("Position", Position);
  f("ToggleOffObjects", ToggleOffObjects);
}

void CRaceResultUI::OnCreate() { RaceResultUI = &GetSceneObject(); }

void CRaceResultUI::OnActivate() {
  for (const auto& object : ToggleOffObjects)
    if (engine::SceneObject* o = object.Get()) o->SetActive(false);
}

// A direct hide switches the board off and can lead back here. RaceResultItems is cleared before
// that switch, so the second pass finds no rows to release.
void CRaceResultUI::OnDeactivate() {
  SwitchingOff = true;
  HideRaceResultUI();
  SwitchingOff = false;
  for (const auto& object : ToggleOffObjects)
    if (engine::SceneObject* o = object.Get()) o->SetActive(true);
}

engine::SceneObject& CRaceResultUI::Board() {
  if (engine::SceneObject* board = RaceResultUI.Get()) return *board;
  // Asked before its creation (the board is authored inactive): it is still this object.
  RaceResultUI = &GetSceneObject();
  return GetSceneObject();
}

void CRaceResultUI::SetAlpha(float alpha) {
  if (engine::CanvasGroup* group = RaceResultCanvasGoup.Get()) group->SetAlpha(alpha);
}

void CRaceResultUI::Report(std::string_view field, std::string_view problem) const {
  engine::Log::Error("CRaceResultUI on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(problem));
}

void CRaceResultUI::ShowRaceResultUI(std::span<const CRacerResult> results) {
  // Comes first because the fade at the end needs an active object to run its routine on.
  Board().SetActive(true);
  if (engine::SceneObject* position = Position.Get()) position->SetActive(false);

  CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
  for (const auto& row : RaceResultItems) CCloneHelpers::Destroy(row.Get(), pool);
  RaceResultItems.clear();

  engine::SceneObject* content = Content ? &Content->GetSceneObject() : nullptr;
  // Missing references matter only when there are rows to make; an empty result list is valid and
  // just leaves the board without rows.
  if (!results.empty() && !RaceResultItem) {
    Report("RaceResultItem", "no row template; the board shows no rows");
  } else if (!results.empty() && !content) {
    Report("Content", "no row holder; the board shows no rows");
  } else {
    bool reported_item = false;
    // With no results this branch is reached even without a template or holder, but the loop body
    // then never runs, so both are set wherever they are used.
    for (size_t k = 0; k < results.size(); ++k) {
      engine::SceneObject* row = CCloneHelpers::Clone(RaceResultItem.Get(), pool, false);
      // A failed clone drops only its own row. The index still advances, so the later rows keep
      // the delay of their position in the results.
      if (!row) continue;
      // Local pose: the row keeps the template's place and scale inside the holder.
      row->SetParent(content, false);
      RaceResultItems.emplace_back(row);
      const CRacerResult& result = results[k];
      if (CRaceResultItem* item = row->GetComponent<CRaceResultItem>()) {
        item->SetRaceResultItemValues(result.Place, result.CountyFlag, result.RacerName,
                                      result.Score, result.IsPlayer);
      } else if (!reported_item) {
        Report("RaceResultItem", "the row template carries no CRaceResultItem");
        reported_item = true;
      }
      // Switched on only after the values are written, so a row reused from the pool does not
      // appear with its earlier texts and medals.
      row->SetActive(true);
      // A template that already carries the fade-in keeps that one: two would fight over
      // the row's width.
      CUIAnimatedFadeIn* fade = row->GetComponent<CUIAnimatedFadeIn>();
      if (!fade) fade = row->AddComponent<CUIAnimatedFadeIn>();
      // Row 0 starts at once, row 1 after 0.5 s and row 3 after 1.5 s.
      fade->Animate(kRowDelayStepSec * static_cast<float>(k));
    }
  }

  // A second show restarts the fade instead of running two.
  StopRoutine(FadeHandle);
  FadeHandle = StartRoutine(FadeBoardIn());
  // A board under a hidden panel cannot run routines; it shows at full alpha when it appears.
  if (FadeHandle == 0) SetAlpha(1);
}

engine::Routine CRaceResultUI::FadeBoardIn() {
  float value = 0;
  SetAlpha(0);
  // With frames of 0.05 s the alpha goes 0.2, 0.4, 0.6, 0.8; the last value ends the loop and the
  // next frame sets it to 1. Longer frames take fewer steps, since each step scales with the frame
  // time.
  while (value < kBoardFadeEnd) {
    value += kBoardFadeRate * static_cast<float>(GetWorld().GetTime().GetDeltaTime());
    SetAlpha(value);
    co_await engine::NextFrame();
  }
  SetAlpha(1);
}

void CRaceResultUI::HideRaceResultUI() {
  CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
  for (const auto& ref : RaceResultItems) {
    engine::SceneObject* row = ref.Get();
    if (!row) continue;
    // Taken out of the holder before it is handed over, so a row waiting in the pool's queue is no
    // longer a child of the board.
    row->SetParent(nullptr);
    row->SetActive(false);
    CCloneHelpers::Destroy(row, pool);
  }
  RaceResultItems.clear();
  if (engine::RectTransform* content = Content.Get()) content->GetSceneObject().DetachChildren();
  StopRoutine(FadeHandle);
  FadeHandle = 0;
  SetAlpha(0);
  // Must stay behind the clearing of the rows and the stopping of the fade, because the switch-off
  // can run OnDeactivate and with it this method again.
  if (!SwitchingOff) Board().SetActive(false);
  if (engine::SceneObject* position = Position.Get()) position->SetActive(true);
}

}  // namespace entourage
