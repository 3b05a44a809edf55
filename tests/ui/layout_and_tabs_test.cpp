// Corner cases of the layout helpers and tabbed views that the showcases do not reach: one
// widget to spread, a square widget whose parent resizes it, and a tabbed view of one tab.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_service.h"
#include "support/test_world.h"
#include "ui/layout_helpers.h"
#include "ui/register.h"
#include "ui/scroll_views.h"

namespace entourage {
namespace {

// Each test builds its widgets under one 1000 x 1000 canvas, steps a frame so that the components
// under test can do their work, then reads back the anchors, sizes or active flags they leave.
class WidgetsTest : public testing::Test {
 protected:
  WidgetsTest() {
    engine::RegisterUiTypes();
    RegisterUiBaseTypes();
    engine::InstallUi(W.World).SetScreenSize(1000, 1000);
    Root = W.Make("Canvas");
    Root->AddComponent<engine::Canvas>();
    Root->AddComponent<engine::RectTransform>();
  }
  // A null `parent` means the canvas root. `size` is a size delta, so it is the real size only
  // while the anchors coincide; a widget stretched later adds it to its parent's extent.
  engine::RectTransform* Widget(const char* name, engine::SceneObject* parent, glm::vec2 size) {
    engine::SceneObject* o = W.Make(name, parent ? parent : Root);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }
  test::TestWorld W;
  engine::SceneObject* Root = nullptr;
};

TEST_F(WidgetsTest, OneWidgetIsCentredAndThreeAreSpreadEvenly) {
  engine::SceneObject* row = W.Make("Row", Root);
  // The row stays inactive until the anchors, extents and list are set, so the grid's creation
  // hooks find them filled in.
  row->SetActive(false);
  auto* grid = row->AddComponent<CManuelUIGrid>();
  grid->SetXAnchors = grid->SetYAnchors = true;
  grid->AnchorWidth = grid->AnchorHeight = 0.2f;
  engine::RectTransform* only = Widget("Only", row, {0, 0});
  grid->SetObjectRectList({only});
  row->SetActive(true);
  W.Step();
  // A lone widget 0.2 wide is centred on 0.5, so it runs from 0.5 - 0.1 = 0.4 to 0.5 + 0.1 = 0.6
  // on both axes.
  EXPECT_NEAR(only->GetAnchorMin().x, 0.4f, 1e-6f);
  EXPECT_NEAR(only->GetAnchorMax().y, 0.6f, 1e-6f);

  std::vector<engine::Ref<engine::RectTransform>> three;
  for (const char* name : {"A", "B", "C"}) three.emplace_back(Widget(name, row, {0, 0}));
  grid->AnchorWidth = grid->AnchorHeight = 0.01f;
  grid->SetObjectRectList(three);
  grid->Draw = true;  // the design-time trigger
  W.Step();
  EXPECT_FALSE(grid->Draw);
  // The outer edges of the first and last widgets lie 0.1 inside the row. List order runs left to
  // right in x but top to bottom in y, so A has the top edge at 0.9 and C the bottom one at 0.1.
  EXPECT_NEAR(three[0]->GetAnchorMin().x, 0.1f, 1e-6f);
  EXPECT_NEAR(three[2]->GetAnchorMax().x, 0.9f, 1e-6f);
  EXPECT_NEAR(three[0]->GetAnchorMax().y, 0.9f, 1e-6f);
  EXPECT_NEAR(three[2]->GetAnchorMin().y, 0.1f, 1e-6f);
}

TEST_F(WidgetsTest, ASquareStaysSquareWhenItsParentResizesIt) {
  engine::RectTransform* parent = Widget("Parent", nullptr, {400, 300});
  engine::RectTransform* box = Widget("Box", &parent->GetSceneObject(), {0, 0});
  // Stretched with a zero size delta, the box would fill the parent's 400 x 300; the fit cuts it
  // to the shorter side, 300.
  box->SetAnchors({0, 0}, {1, 1});
  box->GetSceneObject().AddComponent<CSquareAspectFit>();
  W.Step();
  EXPECT_EQ(box->GetSize(), glm::vec2(300, 300));
  parent->SetSizeDelta({200, 500});
  W.Step();
  EXPECT_EQ(box->GetSize().x, box->GetSize().y);
  // The shorter side is now the width, 200. Only squareness and this upper bound are checked, not
  // an exact size.
  EXPECT_LE(box->GetSize().x, 200);
}

TEST_F(WidgetsTest, OneTabMakesNoHeadersAndCallsNoTabCallback) {
  engine::SceneObject* tabs_object = W.Make("Tabs", Root);
  tabs_object->SetActive(false);
  engine::RectTransform* bar = Widget("Bar", tabs_object, {500, 100});
  engine::RectTransform* views = Widget("Views", tabs_object, {500, 500});
  engine::SceneObject* header = W.Make("Header", tabs_object);
  // The template sits beside the bar, not in it, so the bar's child count below covers only
  // headers made from it.
  header->SetActive(false);
  header->AddComponent<engine::RectTransform>();
  header->AddComponent<CTabButton>();
  engine::RectTransform* view_rect = Widget("Only", &views->GetSceneObject(), {500, 500});
  auto* view = view_rect->GetSceneObject().AddComponent<CShowcasedScrollview>();
  view->ViewName = "ONLY";
  auto* tabs = tabs_object->AddComponent<CTabbedScrollView>();
  tabs->TabButtonTemplate = header;
  tabs->TabButtonContainer = bar;
  tabs->ScrollViewContainer = views;
  int told = 0;
  // Set before activation, so a call made during the start-up selection would be counted too.
  tabs->SetOnTabSelectedCallback([&](int) { ++told; });
  tabs_object->SetActive(true);
  W.Step();
  EXPECT_EQ(bar->GetSceneObject().GetChildCount(), 0u);
  // The single tab is still selected and its view shown, just without a header or a callback.
  EXPECT_EQ(tabs->SelectedTab, 0);
  EXPECT_TRUE(view->GetSceneObject().IsActiveSelf());
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace entourage
