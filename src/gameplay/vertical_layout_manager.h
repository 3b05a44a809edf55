// Sizes a vertical list panel once, at its first frame: its height becomes the sum of the
// heights of every rect in it and below it (its own included), plus the layout group's
// spacing between them and its top and bottom padding, less its own height; its size delta's
// width becomes 0, so a panel stretched across its parent keeps the parent's width. Nested
// rects count at every level, as the panels are authored flat.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine

namespace entourage {

class CVerticalLayoutManager : public engine::Component {
  ENGINE_TYPE(CVerticalLayoutManager)
 public:
  engine::Ref<engine::VerticalLayoutGroup> Layout;  // on the same object, found at the first frame
  engine::Ref<engine::RectTransform> LayoutRect;

  void OnFirstFrame() override;
};

}  // namespace entourage
