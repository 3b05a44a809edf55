// Result widgets: a level split into stages shown as a row of filling segments with the
// current and next level numbers beside it, and a star rating played star by star.
//
// CStagedProgressUI waits for a stage count, clones one segment per stage under its
// container, counts finished stages (SetIsStageFinish is a one-shot signal consumed by the
// next frame tick) and rests once every stage is done. Each transition takes one frame tick.
// Stage indices out of range are ignored.
//
// CStarRatingUI plays, 0.75 s after a rating arrives, its background clip, then 2 s later one
// star clip every 0.5 s for each earned star (at most as many as it has). A rating is taken
// by the next frame tick of an enabled rating component, which then disables itself.
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "foundation/c_ramp_generic.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace entourage {

class CUIClipPlayer;

ENGINE_ENUM(EStageState, WaitForStageCount, InitState, StageProcessing, StageItemFound,
            CurrentStageCompleted, AllStageCompleted)

class CStagedUIItem : public engine::Component {
  ENGINE_TYPE(CStagedUIItem)
 public:
  glm::vec4 InCompletedColor{0.5f, 0.5f, 0.5f, 1};
  int StageItemCount = 0;
  int SpottedItemCount = 0;
  float ProgressPercent = 0;
  engine::Ref<engine::Image> FillingImage;
  CRampGeneric ProgressRamp;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void OnFrameTick() override;

  void OnStageInCompleted();
  void SetStageToText(int stage_number);
  void SetStageItemCount(int val) { StageItemCount = val; }
  void IncreaseSpottedItemCount(int val) { SpottedItemCount += val; }
  bool IsAllItemSpotted() const { return StageItemCount == SpottedItemCount; }
  void SetProgressPercentStaged(float val) { ProgressPercent = val; }

 private:
  bool RampReady = false;
};

class CStagedProgressUI : public engine::Component {
  ENGINE_TYPE(CStagedProgressUI)
 public:
  static engine::Ref<CStagedProgressUI> StagedProgressUIInstance;
  engine::Ref<engine::SceneObject> StagedUIItemTemplate;
  engine::Ref<engine::SceneObject> Container;
  engine::Ref<engine::Text> CurrentLevel;
  engine::Ref<engine::Text> NextLevel;
  bool IsStageFinish = false;
  bool IsItemFounded = false;
  int StageCount = 0;
  std::vector<engine::Ref<CStagedUIItem>> StageItems;
  EStageState CurrentStageState = EStageState::WaitForStageCount;
  int CurrentStageIndex = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDestroy() override;

  void SetStageCount(int val) { StageCount = val; }
  void SetIsStageFinish(bool is_stage_finish) { IsStageFinish = is_stage_finish; }
  void SetIsItemFounded(bool is_item_founded) { IsItemFounded = is_item_founded; }
  bool IsStageCountAssigned() const { return StageCount > 0; }
  void SetProgressPercents(int stage_index, float progress_percent);
  void SetLevels(int current_level);
  void SetInCompleteAllStagesProgress();
  void CheckStageIsCompleted();
  void CheckAllItemsSpotted();
  void CheckAllStageCompleted();
  // The current stage filled and finished at once (a scene event's "next stage").
  void CompleteCurrentStage();

 private:
  void MakeSegments();
};

class CStarRatingUI : public engine::Component {
  ENGINE_TYPE(CStarRatingUI)
 public:
  static engine::Ref<CStarRatingUI> Instance;
  engine::Ref<CUIClipPlayer> BackgroundAnimation;
  std::vector<engine::Ref<CUIClipPlayer>> StarAnimations;
  static int Rating;  // the pending rating; -1 when none; 0 at program start
  int TestRating = 0;
  // A designer's trigger: ticking it (in the scene data, or through SetTest from a tool or a
  // scene button) clears it and plays TestRating as PlayStarRating(TestRating, true) would.
  bool Test = false;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void SetTest(bool test);
  void OnDestroy() override;
  void OnFrameTick() override;

  void PlayStarRating(int rating, bool enable);
  static void PlayStarRating(int rating);
  void PlayStarAnimations(int rating);
  int GetStarsPlayed() const { return StarsPlayed; }
  bool IsBackgroundPlayed() const { return BackgroundPlayed; }

 private:
  engine::Routine CrPlayStarAnimations(int rating);
  int StarsPlayed = 0;
  bool BackgroundPlayed = false;
};

}  // namespace entourage
