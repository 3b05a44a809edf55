// The race results board: one row per racer (place, flag, name, score, medals), the rows
// growing in half a second apart while the board fades in over about 0.19 s.
//
// Promises:
// - Every show discards the rows of the previous one first: they are deactivated and handed
//   to the object pool's destroy queue (destroyed outright when there is no pool), so the
//   board lists exactly the racers it was last given.
// - Hiding detaches the rows, queues them the same way, and detaches whatever else is left
//   under the row holder (it is not destroyed). The board ends at alpha 0, switched off,
//   with the race-position readout shown again.
// - While the board's object is active the ToggleOffObjects are hidden; switching the board
//   off hides it (as above) and shows them again. A board hidden with its panel is emptied
//   the same way but keeps its own switch on, so it comes back with the panel.
// - Missing references are logged and skipped: without a row template or a row holder the
//   board still shows, with no rows.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace entourage {

// One racer's line on the board.
class CRacerResult {
 public:
  static constexpr std::string_view kTypeName = "CRacerResult";

  bool IsPlayer = false;
  int Place = 0;
  std::string RacerName;
  std::string CountyFlag;  // the flag's sprite name
  int Score = 0;

  CRacerResult() = default;
  CRacerResult(int place, std::string name, std::string flag, int score, bool is_player)
      : IsPlayer(is_player),
        Place(place),
        RacerName(std::move(name)),
        CountyFlag(std::move(flag)),
        Score(score) {}

  void Describe(engine::Fields& f);
};

class IRaceResultUI {
 public:
  virtual ~IRaceResultUI() = default;
  virtual void ShowRaceResultUI(std::span<const CRacerResult> results) = 0;
  virtual void HideRaceResultUI() = 0;
};

class CRaceResultUI : public engine::Component, public IRaceResultUI {
  ENGINE_TYPE(CRaceResultUI)
 public:
  static constexpr float kRowDelayStepSec = 0.5f;  // row k starts growing after k x this
  static constexpr float kBoardFadeRate = 4;       // alpha per second
  static constexpr float kBoardFadeEnd = 0.75f;    // from here the alpha jumps to 1

  engine::Ref<engine::SceneObject> RaceResultUI;  // the board's own object, set at creation
  engine::Ref<engine::CanvasGroup> RaceResultCanvasGoup;
  engine::Ref<engine::RectTransform> Content;                     // holds the rows
  engine::Ref<engine::SceneObject> RaceResultItem;                // the row template
  engine::Ref<engine::SceneObject> Position;                      // the race-position readout
  std::vector<engine::Ref<engine::SceneObject>> RaceResultItems;  // the rows shown now
  std::vector<engine::Ref<engine::SceneObject>> ToggleOffObjects;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

  void ShowRaceResultUI(std::span<const CRacerResult> results) override;
  void HideRaceResultUI() override;

  bool IsFading() const { return IsRoutineRunning(FadeHandle); }

 private:
  engine::SceneObject& Board();
  void SetAlpha(float alpha);
  void Report(std::string_view field, std::string_view problem) const;
  engine::Routine FadeBoardIn();

  engine::RoutineHandle FadeHandle = 0;
  // Inside the board's own switch-off: hiding must not switch the board again.
  bool SwitchingOff = false;
};

}  // namespace entourage
