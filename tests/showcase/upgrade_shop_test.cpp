// The upgrade shop (UpgradeShop): a tool the player upgrades with coins from a button, as a
// level designer wires it: the price doubles every level, the balance pays, a level the
// balance cannot pay is refused, and the level is still there at the next visit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "app/user_persistent_data.h"
#include "game/game_setup.h"
#include "kit/upgradable_object.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

// Data and Finger belong to the fixture, so they outlive each world a test makes: a second world
// opened on the same folder finds what the first one stored there, and both can be driven by the
// same finger.
class UpgradeShopTest : public testing::Test {
 protected:
  // The step gives the scene one frame before a test reads its texts or clicks. A failed ASSERT
  // here returns from Open alone; the calling test goes on.
  void Open(engine::World& world) {
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, Data, 1, false});
    world.GetInput().SetSource(&Finger);
    ASSERT_TRUE(world.LoadSceneNow("UpgradeShop"));
    world.Step();
  }
  // Presses and releases at the centre of the object's screen rectangle, with a frame after each,
  // so the world sees the press and the release as two separate states.
  void Click(engine::World& world, const std::string& path) {
    const engine::SceneObject* button = world.FindByPath(path);
    ASSERT_TRUE(button) << path;
    const glm::vec2 at = engine::RectTransform::Of(*button)->GetScreenRect().Center();
    Finger.SetPointer(true, at);
    world.Step();
    Finger.SetPointer(false, at);
    world.Step();
  }
  static std::string TextAt(engine::World& world, const std::string& path) {
    const engine::SceneObject* o = world.FindByPath(path);
    const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
  // The preferences are closed before their folder is deleted, so no open store is left pointing
  // into it.
  void TearDown() override {
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  std::string Data = test::FreshTempDir("showcase-shop");
  engine::ScriptedInput Finger;
};

TEST_F(UpgradeShopTest, TheButtonBuysLevelsWhileTheBalancePaysAndTheLevelIsKept) {
  // This test opens no window, so it sets the screen size itself; the click positions are worked
  // out from screen rectangles.
  engine::Screen::Get().SetSize(540, 960);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    Open(world);
    auto* tool = world.FindByPath("/Tool")->GetComponent<CUpgradableObjectBase>();
    ASSERT_TRUE(tool);
    EXPECT_EQ(TextAt(world, "/Ui/Coins"), "600");
    EXPECT_EQ(TextAt(world, "/Ui/UpgradeButton/Price"), "100");
    // Taken before the first purchase, so the later check measures growth relative to whatever
    // scale the scene gives the tool.
    const float size = world.FindByPath("/Tool")->GetLocalScale().x;
    // What must hold after each click. From 600, the first pays 100 and leaves 500, the second
    // pays 200 and leaves 300; the third row repeats the second because a refused click must
    // change nothing.
    struct Step {
      int Level;
      int Coins;
      const char* Price;
    };
    // 100 and 200 are paid; 400 is more than the 300 left.
    for (const Step& s : {Step{1, 500, "200"}, Step{2, 300, "400"}, Step{2, 300, "400"}}) {
      Click(world, "/Ui/UpgradeButton");
      EXPECT_EQ(tool->GetLevel(), s.Level);
      // The balance is checked in the stored data and again in the label below, so a payment that
      // fails to refresh the screen is told apart from a wrong payment.
      EXPECT_EQ(CUserPersistentData::Instance->GetTotalCoins(), s.Coins);
      EXPECT_EQ(TextAt(world, "/Ui/Coins"), std::to_string(s.Coins));
      EXPECT_EQ(TextAt(world, "/Ui/UpgradeButton/Price"), s.Price);
      EXPECT_EQ(TextAt(world, "/Ui/Level"), "LEVEL " + std::to_string(s.Level) + " / 5");
    }
    // Two levels were bought, which makes the tool half as large again; the refused third click
    // must not add to that.
    EXPECT_FLOAT_EQ(world.FindByPath("/Tool")->GetLocalScale().x, size * 1.5f);
    world.GetInput().SetSource(nullptr);
  }
  // The preferences are global to the process, so they are closed between the visits: the second
  // Open then starts from what lies in Data.
  engine::Prefs::Global().Close();
  {
    // The next visit reads the stored level and balance back.
    engine::World world(ENTOURAGE_CONTENT_DIR);
    Open(world);
    EXPECT_EQ(world.FindByPath("/Tool")->GetComponent<CUpgradableObjectBase>()->GetLevel(), 2);
    EXPECT_EQ(TextAt(world, "/Ui/Coins"), "300");
    world.GetInput().SetSource(nullptr);
  }
}

TEST_F(UpgradeShopTest, TheScreenShowsTheShopInTheWindow) {
  // Opened before the world because it also sets the screen size to the window's frame, which the
  // button's rectangle, the click and the sampled pixels all rely on.
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  engine::World world(ENTOURAGE_CONTENT_DIR);
  Open(world);
  Click(world, "/Ui/UpgradeButton");
  front->Render(world);
  ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/upgrade_shop.png"));
  std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
  ASSERT_TRUE(frame);
  // The button's green around its label, and the balance's gold digits on their dark plate.
  const engine::UiRect button =
      engine::RectTransform::Of(*world.FindByPath("/Ui/UpgradeButton"))->GetScreenRect();
  // Four pixels in from the left edge at half height: inside the button but away from the label in
  // its middle.
  const glm::vec4 edge =
      frame->GetPixel(static_cast<int>(button.Min.x) + 4, static_cast<int>(button.Center().y));
  // 0xB0 is 176, so the green expected is about 0.69, give or take 0.08.
  EXPECT_NEAR(edge.g, 0xB0 / 255.0f, 0.08f);
  EXPECT_LT(edge.r, 0.3f);
  const engine::UiRect coins =
      engine::RectTransform::Of(*world.FindByPath("/Ui/Coins"))->GetScreenRect();
  // Counts the pixels in the label's rectangle that are strongly red and green but low in blue;
  // blended edges of the digits may miss the limits, so the test asks for a minimum and not an
  // exact number.
  int gold = 0;
  for (int y = static_cast<int>(coins.Min.y); y < static_cast<int>(coins.Max.y); ++y)
    for (int x = static_cast<int>(coins.Min.x); x < static_cast<int>(coins.Max.x); ++x) {
      const glm::vec4 c = frame->GetPixel(x, y);
      gold += c.r > 0.8f && c.g > 0.6f && c.b < 0.4f ? 1 : 0;
    }
  EXPECT_GT(gold, 100) << "the balance's digits";
  world.GetInput().SetSource(nullptr);
}

}  // namespace
}  // namespace entourage
