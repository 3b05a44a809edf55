// Horizontal and vertical layout groups: children in a row (left to right) or a column (top
// to bottom), `Spacing` apart, inside the padding.
//
// Along the row each child gets a slot of its size (its preferred size when the group
// controls that size, else its current one); with force-expand the space left over is shared
// equally among the slots, and a controlled child fills its slot. Across the row a controlled
// child fills the inner height when expanded, else takes its preferred height. Children
// that do not fill their slot, and the row itself when nothing expands, sit by the child
// alignment.
#pragma once

#include "platform/ui/layout_group.h"

namespace engine {

class LinearLayoutGroup : public LayoutGroup {
 public:
  float Spacing = 0;
  bool ChildControlWidth = false;
  bool ChildControlHeight = false;
  bool ChildForceExpandWidth = true;
  bool ChildForceExpandHeight = true;

  void Describe(Fields& f) override;
  void LayOut(const RectFrame& self) override;
  glm::vec2 GetPreferredSize() const override;
  std::uint64_t SettingsKey() const override;

  int GetAxis() const { return Axis; }  // 0: horizontal, 1: vertical

 protected:
  explicit LinearLayoutGroup(int axis) : Axis(axis) {}

 private:
  bool Controls(int axis) const { return axis == 0 ? ChildControlWidth : ChildControlHeight; }
  bool Expands(int axis) const {
    return axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
  }
  // The size a child starts from on each axis.
  glm::vec2 BaseSize(const RectTransform& child, glm::vec2 own_size) const;
  int Axis;
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
  ENGINE_TYPE(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
  ENGINE_TYPE(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace engine
