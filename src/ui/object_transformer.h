// Moves its scene object in a straight line from StartPoint to EndPoint in TravelTimeSec, in
// the coordinates of the layer the object sits in: screen pixels for a widget on an overlay
// canvas, world units for anything else. The position is computed from the elapsed time every
// frame, so a dropped frame does not lengthen the trip. On arrival it tells LifeTimeNotifier
// once, then ends the object (through the object pool's discard queue by default) or, when the
// object is to stay, removes only itself.
#pragma once

#include <functional>
#include <glm/vec3.hpp>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CObjectTransformer : public engine::Component {
  ENGINE_TYPE(CObjectTransformer)
 public:
  bool DestroyObjectWhenFinished = true;
  glm::vec3 StartPoint{0, 0, 0};
  glm::vec3 EndPoint{0, 0, 0};
  float TravelTimeSec = 0;
  // Called once, with this object, on arrival.
  std::function<void(engine::SceneObject&)> LifeTimeNotifier;
  CTickTock Timer;  // runs from the first frame
  bool UseObjectPoolingSystem = true;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  bool IsFinished() const { return Finished; }

  // Where an object is in its layer's coordinates, and putting it there. A widget's pivot is
  // read and written through its rect, so the move holds against the next layout pass.
  static glm::vec3 GetLayerPosition(const engine::SceneObject& object);
  static void SetLayerPosition(engine::SceneObject& object, glm::vec3 position);

 protected:
  // One step of the straight flight, t counting from the timer's last start.
  void FlightStep();

 private:
  void Finish();

  bool Finished = false;
};

}  // namespace entourage
