/*
 * Turns pointer drags and normalized positions into screen-space shifts of the content rect. Both
 * paths compare the screen bounds of content and viewport, work out a delta per axis and add it to
 * the content's pivot position, which moves the edges by the same amount. Nothing about the scroll
 * state is stored except the last pointer position; the offset is read back from the rects each
 * time.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void ScrollRect::Describe(Fields& f) {
  f("Content", Content);
  f("Viewport", Viewport);
  f("Horizontal", Horizontal);
  f("Vertical", Vertical);
}

const RectTransform* ScrollRect::GetViewport() const {
  return Viewport ? Viewport.Get() : GetComponent<RectTransform>();
}

// Sets the starting point, so the first drag event moves the content only by the distance since
// the press.
void ScrollRect::OnPointerDown(const PointerEvent& event) { LastPointer = event.Position; }

void ScrollRect::OnPointerDrag(const PointerEvent& event) {
  MoveContent(event.Position - LastPointer);
  // Advances even when the move was clamped, so after pulling past an edge the content follows as
  // soon as the finger turns back.
  LastPointer = event.Position;
}

void ScrollRect::MoveContent(glm::vec2 delta) {
  RectTransform* content = Content.Get();
  const RectTransform* viewport = GetViewport();
  if (!content || !viewport) return;
  if (!Horizontal) delta.x = 0;
  if (!Vertical) delta.y = 0;
  const UiRect view = viewport->GetScreenRect();
  const UiRect moved{content->GetScreenRect().Min + delta, content->GetScreenRect().Max + delta};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? Horizontal : Vertical)) continue;
    float shift = 0;
    // Content at least as long as the view may leave no gap at either end. With a view of 0..100
    // and content at 0..300, a drag of -250 gives -250..50; the end falls 50 short, so the shift
    // is +50 and the content moves by -200 to -200..100.
    if (moved.Max[axis] - moved.Min[axis] >= view.Max[axis] - view.Min[axis]) {
      if (moved.Min[axis] > view.Min[axis])
        shift = view.Min[axis] - moved.Min[axis];
      else if (moved.Max[axis] < view.Max[axis])
        shift = view.Max[axis] - moved.Max[axis];
    } else {
      // Short content rests at the left (x) and the top (y).
      shift = axis == 0 ? view.Min.x - moved.Min.x : view.Max.y - moved.Max.y;
    }
    delta[axis] += shift;
  }
  if (delta != glm::vec2(0)) content->SetScreenPosition(content->GetScreenPosition() + delta);
}

glm::vec2 ScrollRect::GetNormalizedPosition() const {
  const RectTransform* content = Content.Get();
  const RectTransform* viewport = GetViewport();
  if (!content || !viewport) return {0, 0};
  const UiRect view = viewport->GetScreenRect(), held = content->GetScreenRect();
  glm::vec2 n{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    // The range is the length that doesn't fit in the view. A view of 0..100 over content at
    // -50..250 has range 200 and position 50 / 200 = 0.25. Content that fits has no range and
    // reports 0, which also avoids dividing by zero.
    const float range = (held.Max[axis] - held.Min[axis]) - (view.Max[axis] - view.Min[axis]);
    if (range > 0) n[axis] = std::clamp((view.Min[axis] - held.Min[axis]) / range, 0.0f, 1.0f);
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  RectTransform* content = Content.Get();
  const RectTransform* viewport = GetViewport();
  if (!content || !viewport) return;
  const UiRect view = viewport->GetScreenRect(), held = content->GetScreenRect();
  glm::vec2 delta{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = (held.Max[axis] - held.Min[axis]) - (view.Max[axis] - view.Min[axis]);
    if (range <= 0) continue;
    // Inverts the getter: position 0.25 with range 200 and a view starting at 0 wants the
    // content's minimum at -50. Both axes are set here, whatever the Horizontal and Vertical
    // switches say.
    const float wanted_min = view.Min[axis] - std::clamp(position[axis], 0.0f, 1.0f) * range;
    delta[axis] = wanted_min - held.Min[axis];
  }
  if (delta != glm::vec2(0)) content->SetScreenPosition(content->GetScreenPosition() + delta);
}

}  // namespace engine
