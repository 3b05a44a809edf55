/*
 * Moves an object along an arc by advancing a fraction of the way, ParametricDist, in each physics
 * tick and sampling the path there. SetParams stores the path and raises StartRescue, which lets
 * OnPhysicsTick work. Both the normal end and the early end go through Complete, which lowers the
 * flag and calls the callback.
 */
#include "motion/sinus_path_controller.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "foundation/c_math.h"
#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CSinusPathController::Operations(engine::OpTable& ops) {
  ops("SetParams", &CSinusPathController::SetParams,
      {"from", "to", "speed_meter_per_sec", "height_meter"});
}

void CSinusPathController::Describe(engine::Fields& f) {
  f("From", From);
  f("To", To);
  f("HeightMeter", HeightMeter);
  f("SpeedMetersPerSec", SpeedMetersPerSec);
  f("StartRescue", StartRescue);
  f("DistanceMeter", DistanceMeter);
  f("ParametricDist", ParametricDist);
}

void CSinusPathController::SetParams(glm::vec3 from, glm::vec3 to, float speed_meter_per_sec,
                                     float height_meter) {
  From = from;
  To = to;
  SpeedMetersPerSec = speed_meter_per_sec;
  HeightMeter = height_meter;
  DistanceMeter = glm::length(from - to);
  StartRescue = true;
}

void CSinusPathController::OnPhysicsTick() {
  if (!StartRescue) return;
  // Written as a negation so that a DistanceMeter that is not a number fails too. It also keeps a
  // zero distance out of the division below.
  if (!(DistanceMeter > 0) || !std::isfinite(SpeedMetersPerSec) || !std::isfinite(HeightMeter)) {
    engine::Log::Warning("CSinusPathController on \"" + GetSceneObject().GetPath() +
                         "\": field \"" +
                         (DistanceMeter > 0 ? "SpeedMetersPerSec" : "DistanceMeter") +
                         "\": the hop cannot run; it ends at its end point");
    ParametricDist = 1;
    GetSceneObject().SetPosition(To);
    Complete();
    return;
  }
  // In a physics tick the frame time is the physics step.
  ParametricDist += CTime::GetDeltaTime(GetWorld().GetTime()) * SpeedMetersPerSec / DistanceMeter;
  // For 10 m at 20 m/s and a step of 0.02 s, each tick adds 0.02 * 20 / 10 = 0.04.
  const bool done = ParametricDist >= 1;
  // A last step that overshoots, say to 1.03, must still sample the end point.
  if (done) ParametricDist = 1;
  GetSceneObject().SetPosition(
      CMath::SinusoidalPathSamplingParametricDist(From, To, HeightMeter, ParametricDist));
  if (done) Complete();
}

void CSinusPathController::Complete() {
  // Lowered before the callback, so a callback that raises StartRescue again does not have it
  // cleared afterwards.
  StartRescue = false;
  if (OnSinusPathCompleted) OnSinusPathCompleted(GetSceneObject());
}

}  // namespace entourage
