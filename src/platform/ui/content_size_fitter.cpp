/*
 * Resizes a rect to the preferred size of its contents on the chosen axes. Fit writes SizeDelta
 * directly and reports whether it changed.
 */
#include "platform/ui/content_size_fitter.h"

#include "platform/engine/fields.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::Describe(Fields& f) {
  f("HorizontalFit", HorizontalFit);
  f("VerticalFit", VerticalFit);
}

bool ContentSizeFitter::Fit(RectTransform& rect, const RectFrame& parent) const {
  if (HorizontalFit == EFitMode::Unconstrained && VerticalFit == EFitMode::Unconstrained)
    return false;
  const glm::vec2 preferred = LayoutGroup::PreferredSizeOf(rect);
  glm::vec2 delta = rect.SizeDelta;
  // SizeDelta is added to the span between the anchors, so that span comes off: preferred 120 over
  // a span of 300 gives -180.
  const glm::vec2 span = (rect.AnchorMax - rect.AnchorMin) * parent.Size;
  if (HorizontalFit != EFitMode::Unconstrained) delta.x = preferred.x - span.x;
  if (VerticalFit != EFitMode::Unconstrained) delta.y = preferred.y - span.y;
  if (delta == rect.SizeDelta) return false;
  rect.SizeDelta = delta;
  return true;
}

}  // namespace engine
