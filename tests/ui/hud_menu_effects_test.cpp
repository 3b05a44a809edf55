// The main menu's coin count-up and the fail emoji in front of the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_manager_base.h"
#include "effects/life_controller.h"
#include "hud_fixture.h"
#include "platform/engine/transform_math.h"

namespace entourage {
namespace {

using test::HudFixture;
using test::LogCapture;

class HudMenuTest : public HudFixture {
 protected:
  // The total-coin text with a counter on its own object, as the main menu authors it.
  CGameplayUIBase& MakeMenu(bool with_counter) {
    return MakeHud([&](CGameplayUIBase& hud) {
      engine::SceneObject* count = W.Make("TotalCoins", Root);
      Total = count->AddComponent<engine::Text>();
      Total->SetText("0");
      hud.MainMenuTotalCoins = Total;
      if (with_counter) count->AddComponent<CUIAnimations>();  // its text is left unset
    });
  }
  // What the application does every frame of the menu: ask for the total again.
  std::vector<std::string> MenuFrames(int total, int frames) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      Hud->SetMainMenuTotalCoins(total);
      shown.push_back(Total->GetText());
      Step();
    }
    return shown;
  }

  engine::Text* Total = nullptr;
};

TEST_F(HudMenuTest, TheTotalCountsUpFromZeroEasedAndSettlesOnTheExactValue) {
  MakeMenu(true);
  ASSERT_NE(Hud->MainMenuTotalCoinsCounter.Get(), nullptr);
  // Rate 1.5 at 8 frames per second: t = 0.1875, 0.375, ... in steps; the end frame after t >= 1.
  const std::vector<std::string> shown = MenuFrames(120, 9);
  // 120 x InOutCubic(t), t = 0.1875, 0.375, ... (rate 1.5, 8 frames per second): slow, fast,
  // slow. The step at t = 1.125 extrapolates the curve, which turns back past 1; the frame
  // after writes the exact total, and asking again every frame starts nothing new.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"11", "38", "71", "101", "119", "114", "120", "120", "120"}));
  EXPECT_EQ(Hud->GetMainMenuTotalCoinsText(), "120");
  EXPECT_EQ(Hud->GetMainMenuTotalCoinsTarget(), 120);

  // A later total counts from the last one, down as well as up.
  const std::vector<std::string> down = MenuFrames(100, 8);
  EXPECT_GT(std::stoi(down[0]), 100);
  EXPECT_LT(std::stoi(down[0]), 120);
  EXPECT_EQ(down.back(), "100");
}

TEST_F(HudMenuTest, WithoutACounterTheTotalShowsAtOnce) {
  MakeMenu(false);
  Hud->SetMainMenuTotalCoins(250);
  EXPECT_EQ(Total->GetText(), "250");
  Account->Total = 260;
  Hud->UpdateTotalCoins();
  EXPECT_EQ(Total->GetText(), "260");
}

class HudFailEmojiTest : public HudFixture {
 protected:
  // An effect manager with an emoji template, and the main camera somewhere turned.
  void MakeEffects() {
    engine::SceneObject* templates = W.Make("Templates");
    templates->SetActive(false);
    engine::SceneObject* emoji = W.Make("FailEmoji", templates);
    emoji->SetLocalScale({0.25f, 0.25f, 0.25f});
    Effects = W.Make("Effects")->AddComponent<CEffectManagerBase>();
    Effects->FailEmoji = emoji;
  }

  CEffectManagerBase* Effects = nullptr;
};

TEST_F(HudFailEmojiTest, TheEmojiAppearsAboveAndInFrontOfTheCameraAtTheHudsScale) {
  MakeHud([](CGameplayUIBase& hud) {
    hud.FailEmojiUDistMeter = 0.5f;
    hud.FailEmojiCamDistaceMeter = 2;
  });
  MakeEffects();
  engine::SceneObject& eye = Camera->GetSceneObject();
  eye.SetPosition({1, 4, -9});
  eye.SetRotation(engine::QuatFromEuler({20, 30, 0}));
  const size_t before = W.World.ObjectCount();
  Hud->ShowFailUIs();
  EXPECT_EQ(W.World.ObjectCount(), before + 1);
  ASSERT_EQ(eye.GetChildCount(), 1u);  // the manager hangs it on the camera
  engine::SceneObject* emoji = eye.GetChild(0);
  const glm::vec3 expected = eye.GetPosition() + eye.GetUp() * 0.5f + eye.GetForward() * 2.0f;
  EXPECT_NEAR(glm::distance(emoji->GetPosition(), expected), 0, 1e-4f);
  EXPECT_EQ(emoji->GetLocalScale(), glm::vec3(0.75f));  // not the manager's fourfold scale
  EXPECT_NE(emoji->GetComponent<CLifeController>(), nullptr);
}

TEST_F(HudFailEmojiTest, WithoutAnEffectManagerTheFailScreenShowsWithoutAnEmoji) {
  MakeHud();
  engine::SceneObject* panel = W.Make("Fail", Root);
  panel->SetActive(false);
  Hud->PanalGameEndWithFail = panel;
  LogCapture log;
  const size_t before = W.World.ObjectCount();
  Hud->ShowFailUIs();
  EXPECT_TRUE(panel->IsActiveSelf());
  EXPECT_EQ(W.World.ObjectCount(), before);
  EXPECT_TRUE(log.Lines.empty());
}

}  // namespace
}  // namespace entourage
