// Keeps a body level with a target: the body takes the target's height and depth every frame
// and keeps its own x.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CTargetFollower : public engine::Component {
  ENGINE_TYPE(CTargetFollower)
 public:
  engine::Ref<engine::SceneObject> Target;
  engine::Ref<engine::SceneObject> Body;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

  void SetElems(engine::SceneObject* target, engine::SceneObject* body);
};

}  // namespace entourage
