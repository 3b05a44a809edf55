// A hop along a sine arc: SetParams starts the object from `From` toward `To`, raised by up to
// HeightMeter at the middle, at SpeedMetersPerSec along the straight line; at the end it calls
// OnSinusPathCompleted once. Moved in physics ticks. A hop that covers no distance, or has no
// usable speed, ends at once at `To` (logged).
#pragma once

#include <functional>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {
class SceneObject;
}

namespace entourage {

class CSinusPathController : public engine::Component {
  ENGINE_TYPE(CSinusPathController)
 public:
  glm::vec3 From{0, 0, 0};
  glm::vec3 To{0, 0, 0};
  float HeightMeter = 0;
  float SpeedMetersPerSec = 20;
  bool StartRescue = false;
  std::function<void(engine::SceneObject&)> OnSinusPathCompleted;
  float DistanceMeter = 0;
  float ParametricDist = 0;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnPhysicsTick() override;

  void SetParams(glm::vec3 from, glm::vec3 to, float speed_meter_per_sec, float height_meter);

 private:
  void Complete();
};

}  // namespace entourage
