// A detached host for deferred routines: routines started on it live with its own scene
// object, not with the component that started them. The owner destroys the wrapper's scene
// object when done (stopping its routines first if it replaces one).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/world.h"

namespace entourage {

class CRoutineHost : public engine::Component {
  ENGINE_TYPE(CRoutineHost)
 public:
  // A new empty scene object in the current scene carrying a CRoutineHost. Hold the result in
  // an engine::Ref: it goes null with the scene.
  static CRoutineHost* GetNewWrapper(engine::World& world);

  void OnCreate() override { HiddenFromHierarchy = true; }
  // Inspectors and the development overlay leave hidden hosts out of the scene tree.
  bool IsHiddenFromHierarchy() const { return HiddenFromHierarchy; }

 private:
  bool HiddenFromHierarchy = false;
};

}  // namespace entourage
