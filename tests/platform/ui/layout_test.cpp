/*
 * Checks where horizontal, vertical and grid groups put their children, and how a fitter sizes an
 * object from its children or its text. A test sets fields on the group, steps the world so that
 * the layout runs, and then reads screen rects, which would be stale before the step. Screen y
 * grows upward, so filling from the top means going down in y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

class LayoutTest : public UiTest {
 protected:
  // A group's object at x 100..500, y 1000..1200 on the screen, with `count` 50 x 40 children.
  template <class Group>
  Group* MakeGroup(int count, std::vector<RectTransform*>& children,
                   UiRect rect = {{100, 1000}, {500, 1200}}) {
    // Children are added to the vector without clearing it, so pass an empty one if indexes are to
    // match.
    RectTransform* panel = MakeBox(MakeCanvas(), "Panel", rect);
    auto* group = panel->GetSceneObject().AddComponent<Group>();
    for (int i = 0; i < count; ++i)
      children.push_back(
          MakeBox(&panel->GetSceneObject(), "Item" + std::to_string(i), {{0, 0}, {50, 40}}));
    return group;
  }
  std::vector<RectTransform*> Items;
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenByPaddingSpacingAndAlignment) {
  auto* group = MakeGroup<HorizontalLayoutGroup>(3, Items);
  // Left, right, top, bottom: four different values, so a swapped side shows.
  group->Padding = {10, 20, 5, 15};
  group->Spacing = 10;
  // Forced expansion would share out the spare room that the alignment is meant to use.
  group->ChildForceExpandWidth = false;
  group->ChildForceExpandHeight = false;
  struct Case {
    ETextAnchor Alignment;
    // In the middle case the spare width is (370 - 170) / 2 = 100 and the spare height (180 - 40)
    // / 2 = 70, which puts the bottom edge at 1015 + 70 = 1085.
    float FirstX, Y;  // screen x of the first child's left edge, y of every bottom edge
  } cases[] = {
      {ETextAnchor::UpperLeft, 110, 1155},           // top padding 5: the top edge at 1195
      {ETextAnchor::MiddleCenter, 110 + 100, 1085},  // inner 370 x 180, the row 170 x 40
      {ETextAnchor::LowerRight, 110 + 200, 1015},
  };
  for (const Case& c : cases) {
    group->ChildAlignment = c.Alignment;
    W.Step();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << EnumName(c.Alignment) << " item " << i);
      // One step is a 50 wide child plus the spacing of 10.
      const float x = c.FirstX + 60 * static_cast<float>(i);
      ExpectRectNear(Items[i]->GetScreenRect(), {{x, c.Y}, {x + 50, c.Y + 40}});
    }
  }
}

TEST_F(LayoutTest, ControlledAndExpandedChildrenShareTheRowEqually) {
  // The scroll-view tabs: spacing 10, children centred, width and height controlled and expanded.
  auto* group = MakeGroup<HorizontalLayoutGroup>(3, Items);
  group->Spacing = 10;
  group->ChildAlignment = ETextAnchor::MiddleCenter;
  // Control lets the group replace the children's own 50 x 40.
  group->ChildControlWidth = group->ChildControlHeight = true;
  group->ChildForceExpandWidth = group->ChildForceExpandHeight = true;
  W.Step();
  // 380 / 3, about 126.7 each: the row fills all 400, so centring has nothing left to shift.
  const float width = (400 - 2 * 10) / 3.0f;  // the children prefer no width of their own
  for (int i = 0; i < 3; ++i) {
    const float x = 100 + (width + 10) * static_cast<float>(i);
    ExpectRectNear(Items[i]->GetScreenRect(), {{x, 1000}, {x + width, 1200}});
  }
}

TEST_F(LayoutTest, VerticalGroupSkipsInactiveAndIgnoredChildrenAndFollowsChanges) {
  auto* group = MakeGroup<VerticalLayoutGroup>(4, Items);
  group->Spacing = 5;
  group->ChildForceExpandHeight = false;
  Items[1]->GetSceneObject().SetActive(false);
  Items[2]->GetSceneObject().AddComponent<LayoutElement>()->IgnoreLayout = true;
  W.Step();
  ExpectRectNear(Items[0]->GetScreenRect(), {{100, 1160}, {150, 1200}});
  // Items 1 and 2 take neither room nor spacing: item 0 ends at 1160, and 5 below it this one
  // starts.
  ExpectRectNear(Items[3]->GetScreenRect(), {{100, 1115}, {150, 1155}});
  Items[1]->GetSceneObject().SetActive(true);
  W.Step();
  // Item 1 is back and pushes this one down by 40 + 5; item 2 is still ignored.
  ExpectRectNear(Items[3]->GetScreenRect(), {{100, 1070}, {150, 1110}});
  // A laid-out child moved by hand goes back to its place at the next pass.
  Items[0]->SetAnchoredPosition({300, 300});
  W.Step();
  ExpectRectNear(Items[0]->GetScreenRect(), {{100, 1160}, {150, 1200}});
}

TEST_F(LayoutTest, GridFillsCellsFromItsStartCorner) {
  auto* grid = MakeGroup<GridLayoutGroup>(5, Items, {{0, 0}, {350, 400}});
  grid->CellSize = {100, 50};
  grid->Spacing = {10, 20};
  // With two columns the fifth child is in the third row: its top is 400 - 2 * 70 = 260, its
  // bottom 210. Flexible fits 3 * 100 + 2 * 10 = 320 into 350, so it is second in the second row.
  struct Case {
    EGridConstraint Constraint;
    int Count;
    EGridCorner Corner;
    glm::vec2 Fifth;  // bottom left of the fifth child on screen
    // Columns, then rows.
    glm::ivec2 Size;
  } cases[] = {
      {EGridConstraint::FixedColumnCount, 2, EGridCorner::UpperLeft, {0, 210}, {2, 3}},
      {EGridConstraint::Flexible, 0, EGridCorner::UpperLeft, {110, 280}, {3, 2}},  // 3 fit in 350
      // Filled from the lower right, the fifth child lands top right.
      {EGridConstraint::FixedRowCount, 3, EGridCorner::LowerRight, {110, 350}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.Constraint));
    grid->Constraint = c.Constraint;
    grid->ConstraintCount = c.Count;
    // The corner sets where counting starts inside the block of cells, not where the block sits.
    // In the last case the block is 210 x 190 at the panel's upper left, so its lowest row is at
    // 210 and the third at 210 + 140 = 350.
    grid->StartCorner = c.Corner;
    W.Step();
    EXPECT_EQ(grid->GridSize(5, {350, 400}), c.Size);
    const UiRect fifth = Items[4]->GetScreenRect();
    EXPECT_NEAR(fifth.Min.x, c.Fifth.x, 1e-3f);
    EXPECT_NEAR(fifth.Min.y, c.Fifth.y, 1e-3f);
    // The cell's width, not the child's own 50.
    EXPECT_NEAR(fifth.Width(), 100, 1e-3f);
  }
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAListToItsChildren) {
  auto* group = MakeGroup<VerticalLayoutGroup>(3, Items);
  group->Padding = {0, 0, 10, 30};
  group->Spacing = 4;
  group->ChildForceExpandHeight = false;
  auto* fitter = group->GetSceneObject().AddComponent<ContentSizeFitter>();
  fitter->VerticalFit = EFitMode::PreferredSize;
  RectTransform* list = group->GetComponent<RectTransform>();
  W.Step();
  // 168, down from the panel's 200.
  EXPECT_NEAR(list->GetSize().y, 10 + 40 * 3 + 4 * 2 + 30, 1e-3f);
  EXPECT_NEAR(list->GetSize().x, 400, 1e-3f) << "width is left alone";
  // The lower edge stayed at 1000, with the bottom padding above it.
  EXPECT_NEAR(Items[2]->GetScreenRect().Min.y, 1000 + 30, 1e-3f);

  // A text sizes to what the measurer says.
  Ui->SetTextMeasurer(
      [](std::string_view text, float size) { return glm::vec2(text.size() * size, size); });
  RectTransform* label = MakeBox(MakeCanvas("Labels"), "Label", {{0, 0}, {10, 10}});
  label->GetSceneObject().AddComponent<Text>()->SetText("Great");
  auto* label_fit = label->GetSceneObject().AddComponent<ContentSizeFitter>();
  label_fit->HorizontalFit = label_fit->VerticalFit = EFitMode::PreferredSize;
  W.Step();
  // Five characters at the text's default size of 14, as none is set: 70 x 14.
  EXPECT_EQ(label->GetSize(), glm::vec2(5 * 14, 14));
}

}  // namespace
}  // namespace engine::uitest
