// A grid layout group: children in cells of one size, filled from the start corner along the
// start axis. The column count is fixed, follows from a fixed row count, or (flexible) is as
// many cells as fit across the inner width. The block of cells sits by the child alignment.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/enum_info.h"
#include "platform/ui/layout_group.h"

namespace engine {

ENGINE_ENUM(EGridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
ENGINE_ENUM(EGridAxis, Horizontal, Vertical)
ENGINE_ENUM(EGridConstraint, Flexible, FixedColumnCount, FixedRowCount)

class GridLayoutGroup final : public LayoutGroup {
  ENGINE_TYPE(GridLayoutGroup)
 public:
  glm::vec2 CellSize{100, 100};
  glm::vec2 Spacing{0, 0};
  EGridCorner StartCorner = EGridCorner::UpperLeft;
  EGridAxis StartAxis = EGridAxis::Horizontal;
  EGridConstraint Constraint = EGridConstraint::Flexible;
  int ConstraintCount = 2;

  void Describe(Fields& f) override;
  void LayOut(const RectFrame& self) override;
  glm::vec2 GetPreferredSize() const override;
  std::uint64_t SettingsKey() const override;

  // Columns and rows for `count` cells inside `inner` (padding already taken off).
  glm::ivec2 GridSize(int count, glm::vec2 inner) const;

 private:
  int CountChildren() const;
};

}  // namespace engine
