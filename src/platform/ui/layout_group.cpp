/*
 * Holds what the concrete layout groups share. A group picks its children with LaidOutRect, sizes
 * them with PreferredSizeOf or CurrentSizeOf, and hands the result to Place, which turns it into
 * anchored fields.
 */
#include "platform/ui/layout_group.h"

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void UiPadding::Describe(Fields& f) {
  f("Left", Left);
  f("Right", Right);
  f("Top", Top);
  f("Bottom", Bottom);
}

std::uint64_t LayoutGroup::SettingsKey() const {
  std::uint64_t key = static_cast<std::uint64_t>(ChildAlignment);
  // Multiplying before each xor makes the order count, so swapping Left and Right changes the key.
  for (int v : {Padding.Left, Padding.Right, Padding.Top, Padding.Bottom})
    key = key * 1099511628211ull ^ static_cast<std::uint32_t>(v);
  return key;
}

RectTransform* LayoutGroup::LaidOutRect(const SceneObject& child) {
  if (!child.IsActiveInHierarchy()) return nullptr;
  RectTransform* rect = RectTransform::Of(child);
  if (!rect) return nullptr;
  const LayoutElement* element = rect->GetParts().Element;
  return element && element->IsEnabled() && element->IgnoreLayout ? nullptr : rect;
}

glm::vec2 LayoutGroup::PreferredSizeOf(const RectTransform& rect) {
  const RectParts& parts = rect.GetParts();
  glm::vec2 size{0, 0};
  // A nested group measures its own children in turn, so this can recurse down the subtree.
  if (const LayoutGroup* group = parts.Layout; group && group->IsEnabled())
    size = group->GetPreferredSize();
  else if (const Text* text = parts.TextPart; text && text->IsEnabled())
    size = text->GetPreferredSize();
  if (const LayoutElement* element = parts.Element; element && element->IsEnabled()) {
    // Each axis is overridden alone: width 80 with height -1 replaces only the width.
    if (element->PreferredWidth >= 0) size.x = element->PreferredWidth;
    if (element->PreferredHeight >= 0) size.y = element->PreferredHeight;
  }
  return size;
}

glm::vec2 LayoutGroup::AlignmentFraction() const {
  // Relies on the anchors being numbered row by row in threes: 5 gives 1 across and 0.5 down.
  const int a = static_cast<int>(ChildAlignment);
  return {(a % 3) * 0.5f, (a / 3) * 0.5f};
}

glm::vec2 LayoutGroup::CurrentSizeOf(const RectTransform& child, glm::vec2 parent_size) {
  return (child.GetAnchorMax() - child.GetAnchorMin()) * parent_size + child.GetSizeDelta();
}

void LayoutGroup::Place(RectTransform& child, glm::vec2 top_left, glm::vec2 size) {
  const glm::vec2 pivot = child.GetPivot();
  // Anchored positions run y up and refer to the pivot: top left (10, 20), size (100, 40) and
  // pivot 0.5 give (60, -40).
  const glm::vec2 anchored{top_left.x + pivot.x * size.x, -(top_left.y + (1 - pivot.y) * size.y)};
  child.SetLayoutFields({0, 1}, {0, 1}, size, anchored);
}

}  // namespace engine
