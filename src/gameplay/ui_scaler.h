// Sizes a UI panel once, on its first frame tick, as a share of its parent's width and/or
// height; a side without a share follows from the other through the panel's authored aspect
// ratio. Then it switches itself off.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
}

namespace entourage {

class CUIScaler : public engine::Component {
  ENGINE_TYPE(CUIScaler)
 public:
  static constexpr float kNotSet = -1;

  engine::Ref<engine::RectTransform> ThisRect;    // found at creation
  engine::Ref<engine::RectTransform> ParentRect;  // the parent's rect, if it has one
  float heightRatio = kNotSet;                    // a negative share is "not set"
  float widthRatio = kNotSet;
  float InitialHeight = 0;
  float InitialWidth = 0;
  // Width / height at creation; 0 when the authored height is not positive (logged), in
  // which case a side without a share keeps its size.
  float AspectRatio = 0;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;

 private:
  void Apply();
};

}  // namespace entourage
