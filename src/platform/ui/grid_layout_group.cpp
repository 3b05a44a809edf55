/*
 * Places children in equal cells and reports the size such a block needs. LayOut counts the
 * children, gets columns and rows from GridSize, aligns the block inside the padding, then walks
 * the children again and gives each its cell through Place. Both walks filter with LaidOutRect, so
 * the count and the cell indices agree. GetPreferredSize uses the same block formula but has no
 * inner size to fit into.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void GridLayoutGroup::Describe(Fields& f) {
  f("Padding", Padding);
  f("ChildAlignment", ChildAlignment);
  f("CellSize", CellSize);
  f("Spacing", Spacing);
  f("StartCorner", StartCorner);
  f("StartAxis", StartAxis);
  f("Constraint", Constraint);
  f("ConstraintCount", ConstraintCount);
}

int GridLayoutGroup::CountChildren() const {
  const SceneObject& object = GetSceneObject();
  int count = 0;
  for (size_t i = 0; i < object.GetChildCount(); ++i)
    count += LaidOutRect(*object.GetChild(i)) ? 1 : 0;
  return count;
}

glm::ivec2 GridLayoutGroup::GridSize(int count, glm::vec2 inner) const {
  if (count <= 0) return {0, 0};
  // A ConstraintCount of 0 or less counts as 1, which keeps the divisions below off zero.
  const int fixed = std::max(1, ConstraintCount);
  // Rounds up so that a part-filled line still gets its row: 7 children in 3 columns give (7 + 2)
  // / 3 = 3.
  auto ceil_div = [](int a, int b) { return (a + b - 1) / b; };
  switch (Constraint) {
    case EGridConstraint::FixedColumnCount:
      return {fixed, ceil_div(count, fixed)};
    case EGridConstraint::FixedRowCount:
      return {ceil_div(count, fixed), fixed};
    case EGridConstraint::Flexible:
      break;
  }
  if (StartAxis == EGridAxis::Vertical) {
    const float step = CellSize.y + Spacing.y;
    const int rows =
        step > 0 ? std::clamp(static_cast<int>((inner.y + Spacing.y + 0.001f) / step), 1, count)
                 : count;
    return {ceil_div(count, rows), rows};
  }
  // The last cell has no spacing after it, so one spacing is added to the width before dividing:
  // cells of 100, spacing 10 and width 320 give 330 / 110 = 3. The 0.001 keeps rounding from
  // losing a cell that fits exactly. A step of 0 or less cannot be divided by, so all children
  // share one line.
  const float step = CellSize.x + Spacing.x;
  const int cols =
      step > 0 ? std::clamp(static_cast<int>((inner.x + Spacing.x + 0.001f) / step), 1, count)
               : count;
  return {cols, ceil_div(count, cols)};
}

void GridLayoutGroup::LayOut(const RectFrame& self) {
  const int count = CountChildren();
  if (count == 0) return;
  const glm::vec2 inner = self.Size - Padding.Total();
  const glm::ivec2 grid = GridSize(count, inner);
  const glm::vec2 block =
      glm::vec2(grid) * CellSize + glm::max(glm::vec2(grid) - 1.0f, 0.0f) * Spacing;
  const glm::vec2 start =
      glm::vec2(Padding.Left, Padding.Top) + (inner - block) * AlignmentFraction();
  const bool flip_x =
      StartCorner == EGridCorner::UpperRight || StartCorner == EGridCorner::LowerRight;
  const bool flip_y =
      StartCorner == EGridCorner::LowerLeft || StartCorner == EGridCorner::LowerRight;

  const SceneObject& object = GetSceneObject();
  int index = 0;
  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    RectTransform* child = LaidOutRect(*object.GetChild(i));
    if (!child) continue;
    // The start axis fills first: with 3 columns, index 4 lands in column 1, row 1.
    int col = StartAxis == EGridAxis::Horizontal ? index % grid.x : index / grid.y;
    int row = StartAxis == EGridAxis::Horizontal ? index / grid.x : index % grid.y;
    // Other start corners mirror the finished cell, so the filling order above stays the same.
    if (flip_x) col = grid.x - 1 - col;
    if (flip_y) row = grid.y - 1 - row;
    Place(*child, start + glm::vec2(col, row) * (CellSize + Spacing), CellSize);
    ++index;
  }
}

std::uint64_t GridLayoutGroup::SettingsKey() const {
  std::uint64_t key = LayoutGroup::SettingsKey();
  for (float v : {CellSize.x, CellSize.y, Spacing.x, Spacing.y}) {
    // Hashes the bits of the float, since a cast to an integer would miss a change from 10.2 to
    // 10.4.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    key = key * 1099511628211ull ^ bits;
  }
  for (int v : {static_cast<int>(StartCorner), static_cast<int>(StartAxis),
                static_cast<int>(Constraint), ConstraintCount})
    key = key * 1099511628211ull ^ static_cast<std::uint32_t>(v);
  return key;
}

glm::vec2 GridLayoutGroup::GetPreferredSize() const {
  const int count = CountChildren();
  glm::ivec2 grid{0, 0};
  if (count > 0) {
    // With no width to fit, a flexible grid aims for a square: 7 children give side 3 and 3 lines.
    if (Constraint == EGridConstraint::Flexible) {
      const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
      grid = StartAxis == EGridAxis::Horizontal ? glm::ivec2(side, (count + side - 1) / side)
                                                : glm::ivec2((count + side - 1) / side, side);
    } else {
      grid = GridSize(count, {0, 0});
    }
  }
  const glm::vec2 block =
      glm::vec2(grid) * CellSize + glm::max(glm::vec2(grid) - 1.0f, 0.0f) * Spacing;
  return block + Padding.Total();
}

}  // namespace engine
