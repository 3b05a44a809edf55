// Marks a copy made by the object pool and names the template it was made from. Only a
// scene object that carries this marker can go back into a pool.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CPooledObjectTag : public engine::Component {
  ENGINE_TYPE(CPooledObjectTag)
 public:
  // Described so that a clone of a pooled copy still names the same template.
  engine::Ref<engine::SceneObject> SourceObject;

  void Describe(engine::Fields& f) override;
};

}  // namespace entourage
