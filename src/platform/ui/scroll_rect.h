// A scroll view: dragging on it moves its content rect along the enabled axes, clamped so the
// content covers the viewport (content smaller than the viewport stays at its top left).
// The normalized position is 0..1 on each axis: x 0 shows the content's left edge, y 0 its
// bottom edge. Put a RectMask on the viewport to clip what scrolls out.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class ScrollRect final : public Component, public PointerHandler {
  ENGINE_TYPE(ScrollRect)
 public:
  Ref<RectTransform> Content;
  Ref<RectTransform> Viewport;  // none: the scroll rect's own rect
  bool Horizontal = true;
  bool Vertical = true;

  void Describe(Fields& f) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;

  glm::vec2 GetNormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);

 private:
  const RectTransform* GetViewport() const;
  // Moves the content's screen position by `delta` pixels on the enabled axes, clamped.
  void MoveContent(glm::vec2 delta);

  glm::vec2 LastPointer{0, 0};
};

}  // namespace engine
