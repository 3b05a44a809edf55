/*
 * Lays children out in a row or a column with the same code: Axis indexes the vectors, so `along`
 * is the main direction and `across` the other. LayOut first sums the base sizes to find the space
 * left over, then walks the children again to place them. GetPreferredSize adds up the same base
 * sizes, so BaseSize decides both what a group asks for and how it divides its room.
 */
#include "platform/ui/linear_layout_group.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void LinearLayoutGroup::Describe(Fields& f) {
  f("Padding", Padding);
  f("ChildAlignment", ChildAlignment);
  f("Spacing", Spacing);
  f("ChildControlWidth", ChildControlWidth);
  f("ChildControlHeight", ChildControlHeight);
  f("ChildForceExpandWidth", ChildForceExpandWidth);
  f("ChildForceExpandHeight", ChildForceExpandHeight);
}

std::uint64_t LinearLayoutGroup::SettingsKey() const {
  std::uint32_t spacing = 0;
  std::memcpy(&spacing, &Spacing, sizeof spacing);
  // Each switch has its own bit, so two different combinations cannot give the same flags.
  const std::uint32_t flags = (ChildControlWidth ? 1u : 0u) | (ChildControlHeight ? 2u : 0u) |
                              (ChildForceExpandWidth ? 4u : 0u) |
                              (ChildForceExpandHeight ? 8u : 0u) | (Axis ? 16u : 0u);
  return (LayoutGroup::SettingsKey() * 1099511628211ull ^ spacing) * 1099511628211ull ^ flags;
}

glm::vec2 LinearLayoutGroup::BaseSize(const RectTransform& child, glm::vec2 own_size) const {
  const glm::vec2 current = CurrentSizeOf(child, own_size);
  // Skips the preferred size when neither axis needs it, as that lookup may walk nested groups.
  if (!ChildControlWidth && !ChildControlHeight) return current;
  const glm::vec2 preferred = PreferredSizeOf(child);
  return {ChildControlWidth ? preferred.x : current.x,
          ChildControlHeight ? preferred.y : current.y};
}

void LinearLayoutGroup::LayOut(const RectFrame& self) {
  const SceneObject& object = GetSceneObject();
  const int along = Axis, across = 1 - Axis;
  const glm::vec2 inner = self.Size - Padding.Total();
  const glm::vec2 start{static_cast<float>(Padding.Left), static_cast<float>(Padding.Top)};
  const glm::vec2 align = AlignmentFraction();

  int count = 0;
  float used = 0;
  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    const RectTransform* child = LaidOutRect(*object.GetChild(i));
    if (!child) continue;
    used += BaseSize(*child, self.Size)[along];
    ++count;
  }
  if (count == 0) return;
  used += Spacing * static_cast<float>(count - 1);
  const float leftover = inner[along] - used;
  // Inner length 300 with children of 50 and 70 and spacing 10 uses 130, so each of the two slots
  // grows by 85. Nothing is shared out when the children already overflow.
  const float share = Expands(along) && leftover > 0 ? leftover / static_cast<float>(count) : 0;
  // Expanded slots fill the whole length and start at 0. Otherwise the row moves as one; a
  // negative leftover with centre alignment spills equally past both ends.
  float cursor = share > 0 ? 0 : leftover * align[along];

  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    RectTransform* child = LaidOutRect(*object.GetChild(i));
    if (!child) continue;
    RectTransform& rect = *child;
    const glm::vec2 base = BaseSize(rect, self.Size);
    glm::vec2 size = base;
    glm::vec2 top_left = start;
    const float slot = base[along] + share;
    if (Controls(along)) size[along] = slot;
    // A child that keeps its size is aligned within its slot: size 50 in a slot of 135, centred,
    // moves by 42.5.
    top_left[along] += cursor + (slot - size[along]) * align[along];
    if (Controls(across) && Expands(across)) size[across] = inner[across];
    top_left[across] += (inner[across] - size[across]) * align[across];
    Place(rect, top_left, size);
    cursor += slot + Spacing;
  }
}

glm::vec2 LinearLayoutGroup::GetPreferredSize() const {
  const SceneObject& object = GetSceneObject();
  const RectTransform* own = RectTransform::Of(GetSceneObject());
  // Measures stretched children against the group's own size delta, not its computed size. Without
  // a rect they are measured against 0.
  const glm::vec2 own_size = own ? own->GetSizeDelta() : glm::vec2(0);
  const int along = Axis, across = 1 - Axis;
  glm::vec2 size{0, 0};
  int count = 0;
  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    const RectTransform* child = LaidOutRect(*object.GetChild(i));
    if (!child) continue;
    const glm::vec2 base = BaseSize(*child, own_size);
    size[along] += base[along];
    // Across the row the largest child decides.
    size[across] = std::max(size[across], base[across]);
    ++count;
  }
  // The guard keeps an empty group from subtracting one spacing.
  if (count > 1) size[along] += Spacing * static_cast<float>(count - 1);
  return size + Padding.Total();
}

}  // namespace engine
