// Fires copies of a projectile template at a target: on a ballistic arc that lands in
// FlightTimeSec, on the lower arc its LaunchSpeed allows (a straight shot when none reaches),
// or guided (the copy's CHommingGuidance steers it). The aiming preview shows the arc through
// a line renderer. Launches come from content (Launch) or every IntervalSec seconds.
#pragma once

#include <vector>

#include "foundation/c_tick_tock.h"
#include "motion/line_renderer.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

ENGINE_ENUM(EArcLaunchMode, FlightTime, LaunchSpeed, Guided)

class CArcLauncher : public engine::Component {
  ENGINE_TYPE(CArcLauncher)
 public:
  engine::Ref<engine::SceneObject> Projectile;  // a template, usually inactive
  engine::Ref<engine::SceneObject> Target;
  EArcLaunchMode Mode = EArcLaunchMode::FlightTime;
  float FlightTimeSec = 1;
  float LaunchSpeed = 10;
  float IntervalSec = 0;  // zero: only when asked
  engine::Ref<CLineRenderer> Preview;
  int PreviewPointCount = 24;
  std::vector<engine::Ref<engine::SceneObject>> Launched;
  bool LastReachable = true;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

  void Launch();

 private:
  CTickTock Timer;
  std::vector<glm::vec3> PreviewPoints;
};

}  // namespace entourage
