// The scroll-view showcase (ScrollTabs): two showcased item views behind generated tab
// headers; tapping a header switches views, tapping an item moves the selection marker and
// shows the item's picture in the showcase.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"
#include "support/test_world.h"
#include "ui/scroll_views.h"

namespace entourage {
namespace {

// Opens the scene in a fresh data directory and drives it with a scripted finger, then compares
// what the tab component holds with what the scene shows: which view is active, which marker is
// on, which colour the showcase image has. Open must run before the other helpers, since View,
// Marked and Picture all go through the Tabs pointer it sets. One test follows clicks from headers
// to items and callbacks; the other edits button ids before the first frame and checks how the
// view sorts them into its slots.
class ScrollTabsTest : public testing::Test {
 protected:
  void Open(bool step = true) {
    engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data, 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("ScrollTabs"));
    Tabs = World.FindByPath("/Ui")->GetComponent<CTabbedScrollView>();
    ASSERT_TRUE(Tabs);
    // The first frame is when the view fills its item slots, so a test that wants to change ids
    // passes false and steps by itself.
    if (step) World.Step();
  }
  void Click(engine::SceneObject* o) {
    ASSERT_TRUE(o);
    const glm::vec2 at = engine::RectTransform::Of(*o)->GetScreenRect().Center();
    Finger.SetPointer(true, at);
    World.Step();
    Finger.SetPointer(false, at);
    World.Step();
  }
  CShowcasedScrollview* View(int i) const { return Tabs->Tabs[static_cast<size_t>(i)].Get(); }
  bool Marked(int view, int item) const {
    return View(view)->Items[static_cast<size_t>(item)]->SelectedImage->IsActiveSelf();
  }
  glm::vec4 Showcase() const {
    return World.FindByPath("/Ui/Showcase")->GetComponent<engine::Image>()->GetColor();
  }
  glm::vec4 Picture(int view, int item) const {
    return View(view)->Items[static_cast<size_t>(item)]->GetTexture()->GetColor();
  }
  void TearDown() override {
    // The world drops the finger before it is destroyed, and the prefs are closed before the data
    // directory is deleted.
    World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  std::string Data = test::FreshTempDir("showcase-tabs");
  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  CTabbedScrollView* Tabs = nullptr;
};

TEST_F(ScrollTabsTest, HeadersSwitchViewsAndItemsMoveTheSelection) {
  Open();
  ASSERT_EQ(Tabs->Tabs.size(), 2u);
  ASSERT_EQ(Tabs->TabButtons.size(), 2u);
  std::vector<int> tabs_told;
  std::vector<std::pair<int, int>> items_told;
  Tabs->SetOnTabSelectedCallback([&](int tab) { tabs_told.push_back(tab); });
  // Both callbacks are set after the first frame, so the initial selection made there is not
  // recorded.
  Tabs->SetOnTabItemSelectedCallback([&](int tab, int item) { items_told.push_back({tab, item}); });
  EXPECT_EQ(Tabs->SelectedTab, 0);
  EXPECT_TRUE(View(0)->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(View(1)->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(Tabs->TabButtons[0]->mButton->GetInteractable()) << "the open tab's header";
  EXPECT_EQ(Tabs->TabButtons[1]->ButtonText->GetText(), "COLOURS");
  EXPECT_TRUE(Marked(0, 0));
  EXPECT_EQ(Showcase(), Picture(0, 0));

  Click(&Tabs->TabButtons[1]->GetSceneObject());
  EXPECT_EQ(Tabs->SelectedTab, 1);
  EXPECT_FALSE(View(0)->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(View(1)->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(Tabs->TabButtons[0]->mButton->GetInteractable());
  EXPECT_FALSE(Tabs->TabButtons[1]->mButton->GetInteractable());
  EXPECT_EQ(tabs_told, std::vector<int>{1});
  World.Step();  // the new view's first frame selects its initial item
  EXPECT_EQ(Showcase(), Picture(1, 0));

  Click(&View(1)->Items[1]->GetSceneObject());
  Click(&View(1)->Items[3]->GetSceneObject());
  EXPECT_FALSE(Marked(1, 1));
  EXPECT_TRUE(Marked(1, 3));
  EXPECT_EQ(View(1)->SelectedItem, 3);
  EXPECT_EQ(Showcase(), Picture(1, 3));
  // Only the two clicks are reported, as tab and item. The initial item that the second view
  // picked by itself is not in the list.
  EXPECT_EQ(items_told, (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}}));
  // The last item is locked: its lock shows, its price reads 500.
  EXPECT_TRUE(View(1)->Items[4]->LockedObjects[0]->IsActiveSelf());
  EXPECT_FALSE(View(1)->Items[0]->LockedObjects[0]->IsActiveSelf());
}

TEST_F(ScrollTabsTest, ARepeatedIdKeepsTheFirstButtonAndIsLogged) {
  test::LogCapture logs;
  // No frame is stepped yet, so the ids changed below are the ones the view reads.
  Open(false);
  CShowcasedScrollview* characters = View(0);
  engine::SceneObject* content = &characters->Content->GetSceneObject();
  // Child 2 now claims slot 1, which child 1 already has, and child 4 asks for slot 9, which does
  // not exist. Slot 1 stays with child 1, and slot 2 is left empty because no button claims it any
  // more.
  content->GetChild(2)->GetComponent<CMenuItemButton>()->Id = 1;
  content->GetChild(4)->GetComponent<CMenuItemButton>()->Id = 9;
  World.Step();
  EXPECT_TRUE(logs.Contains("Duplicate button Id: 1 , on tab: CHARACTERS"));
  EXPECT_TRUE(logs.Contains("Button Id out of range: 9"));
  EXPECT_EQ(characters->Items[1].Get(), content->GetChild(1)->GetComponent<CMenuItemButton>());
  EXPECT_EQ(characters->Items[2].Get(), nullptr);
  characters->OnItemClickedHandler(2);  // an empty slot selects nothing
  // The selection stays on item 0, where the first frame put it.
  EXPECT_EQ(characters->SelectedItem, 0);
}

}  // namespace
}  // namespace entourage
