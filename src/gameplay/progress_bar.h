// The race progress bar: one icon per racer (the player's first, from its own template),
// each at its racer's normalised progress along the bar.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CProgressbarRacer;

// One span serves both a fixed array and a list of positions.
class IProgressBarController {
 public:
  virtual ~IProgressBarController() = default;
  virtual void SetRacerPositions(std::span<const float> normalized_positions) = 0;
};

class CProgressBar : public engine::Component, public IProgressBarController {
  ENGINE_TYPE(CProgressBar)
 public:
  engine::Ref<engine::SceneObject> PlayerIcon;  // template of icon 0
  engine::Ref<engine::SceneObject> EnemyIcon;   // template of every other icon
  std::vector<engine::Ref<CProgressbarRacer>> RacerIcons;

  void Describe(engine::Fields& f) override;

  // Rebuilds the icons when their number differs from the number of positions, then gives
  // icon i position i. An icon that went away is skipped.
  void SetRacerPositions(std::span<const float> normalized_positions) override;
  // Destroys the old icons and makes `racer_count` new ones under the bar, active. A missing
  // template is logged and leaves its icons empty; a negative count is logged and read as 0.
  void InitializeProgressBar(int racer_count);

 private:
  void Report(std::string_view field, std::string_view problem) const;
};

}  // namespace entourage
