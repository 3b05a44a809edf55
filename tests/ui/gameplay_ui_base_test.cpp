/*
 * Drives a HUD through the calls a game makes on it and checks its panels, texts, bars, popups and
 * win particles. Make builds the HUD switched off, lets the test add parts through a callback, and
 * only then switches it on, so its creation sees them all. The tests then call the HUD directly,
 * and step the world where the outcome depends on a frame tick or on an object being destroyed.
 * Hud always points at the HUD made last, so Make has to run before Panels or any use of Hud.
 */
#include "ui/gameplay_ui_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/test_world.h"
#include "ui/object_visibility_controller.h"
#include "ui/ui_clip_player.h"

namespace entourage {
namespace {

using test::CFakeCoinAccount;
using test::LogCapture;
using test::TestWorld;

// Hud is only a pointer to a component living in W. Another Make moves it to a new HUD and leaves
// the earlier one in the world, and after its object is destroyed it must no longer be followed.
class GameplayUiTest : public ::testing::Test {
 protected:
  // The HUD on its own object with every panel assigned; `configure` runs before its creation.
  CGameplayUIBase& Make(const std::function<void(CGameplayUIBase&)>& configure = {}) {
    engine::SceneObject* root = W.Make("Hud");
    // Switched off first so that adding the component does not yet run its creation; that waits
    // for SetActive(true) below, when the panels and the test's own parts are in place.
    root->SetActive(false);
    Hud = root->AddComponent<CGameplayUIBase>();
    // The panels are children of the HUD's object, so they go when it is destroyed.
    auto panel = [&](const char* name) { return W.Make(name, root); };
    Hud->MainMenuPanel = panel("MainMenu");
    Hud->GamePlayPanel = panel("GamePlay");
    Hud->RestartPanel = panel("Restart");
    Hud->PanalGameEndWithSuccess = panel("Success");
    Hud->PanalGameEndWithFail = panel("Fail");
    Hud->WeaponInventroy = panel("Inventory");
    Hud->SkipButton = panel("Skip");
    Hud->FeverModePanel = panel("Fever");
    Hud->HorizontalDragIndicator = panel("DragHint");
    Hud->TapAndDragIndicator = panel("TapHint");
    if (configure) configure(*Hud);
    root->SetActive(true);
    return *Hud;
  }
  // Reads the HUD's own answer for the five main panels. The order is the one used by the
  // expectation lists in the tests, so both must change together.
  std::vector<bool> Panels() const {
    return {Hud->IsShown(EHudElement::MainMenuPanel), Hud->IsShown(EHudElement::GamePlayPanel),
            Hud->IsShown(EHudElement::RestartPanel), Hud->IsShown(EHudElement::SuccessPanel),
            Hud->IsShown(EHudElement::FailPanel)};
  }

  TestWorld W;
  CGameplayUIBase* Hud = nullptr;
};

TEST_F(GameplayUiTest, PanelOperationsSwitchTheirPanelsAndLeaveTheRestAlone) {
  struct Case {
    const char* Name;
    std::function<void(CGameplayUIBase&)> Operation;
    std::vector<bool> Before;  // main menu, play, restart, success, fail
    std::vector<bool> After;
    // Several panels can be on while a single one is reported. Main menu, play and restart
    // together give Restart, play with success gives Success, and main menu with play gives
    // MainMenu.
    EHudPanel Visible;
  };
  // Before and After differ in each row, so an operation that does nothing fails. Entries that are
  // equal in both are panels that must come out of the call unchanged.
  const Case cases[] = {
      {"Init",
       [](CGameplayUIBase& h) { h.Init(); },
       {1, 1, 1, 1, 1},
       {1, 1, 1, 0, 0},
       EHudPanel::Restart},
      {"EnterMainMenu",
       [](CGameplayUIBase& h) { h.EnterMainMenu(); },
       {0, 1, 1, 1, 1},
       {1, 0, 0, 0, 0},
       EHudPanel::MainMenu},
      {"EnterMainMenuInstantGameplayMode",
       [](CGameplayUIBase& h) { h.EnterMainMenuInstantGameplayMode(); },
       {0, 0, 1, 1, 1},
       {1, 1, 0, 0, 0},
       EHudPanel::MainMenu},
      {"EnterRestartMenu",
       [](CGameplayUIBase& h) { h.EnterRestartMenu(); },
       {1, 1, 0, 1, 1},
       {0, 0, 1, 0, 0},
       EHudPanel::Restart},
      {"EnterLevelSwitchMenu",
       [](CGameplayUIBase& h) { h.EnterLevelSwitchMenu(); },
       {1, 1, 0, 0, 0},
       {0, 0, 1, 0, 0},
       EHudPanel::Restart},
      {"ShowGamePlayUIs",
       [](CGameplayUIBase& h) { h.ShowGamePlayUIs(); },
       {1, 0, 1, 1, 0},
       {0, 1, 0, 1, 0},
       EHudPanel::Success},
      {"ShowWinUIs",
       [](CGameplayUIBase& h) { h.ShowWinUIs(); },
       {0, 1, 0, 0, 1},
       {0, 1, 0, 1, 0},
       EHudPanel::Success},
      {"ShowWinUIsRunner",
       [](CGameplayUIBase& h) { h.ShowWinUIsRunner(); },
       {1, 0, 0, 0, 1},
       {1, 0, 0, 1, 0},
       EHudPanel::Success},
      {"ShowFailUIs",
       [](CGameplayUIBase& h) { h.ShowFailUIs(); },
       {0, 1, 0, 1, 0},
       {0, 1, 0, 0, 1},
       EHudPanel::Fail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh HUD whose panels are authored in the case's starting state.
    Make([&](CGameplayUIBase& hud) {
      // Same order as in Panels, so that index i means the same panel here, in Before and in
      // After.
      engine::SceneObject* objects[] = {hud.MainMenuPanel.Get(), hud.GamePlayPanel.Get(),
                                        hud.RestartPanel.Get(), hud.PanalGameEndWithSuccess.Get(),
                                        hud.PanalGameEndWithFail.Get()};
      for (size_t i = 0; i < 5; ++i) objects[i]->SetActive(c.Before[i]);
    });
    // Confirms that creation itself left the authored panels as they were; otherwise After would
    // not show the operation's effect alone.
    EXPECT_EQ(Panels(), c.Before);
    c.Operation(*Hud);
    EXPECT_EQ(Panels(), c.After);
    // Looks at the objects themselves as well, so the HUD's answer and the real switches cannot
    // drift apart unnoticed.
    const engine::SceneObject* objects[] = {
        Hud->MainMenuPanel.Get(), Hud->GamePlayPanel.Get(), Hud->RestartPanel.Get(),
        Hud->PanalGameEndWithSuccess.Get(), Hud->PanalGameEndWithFail.Get()};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(objects[i]->IsActiveSelf(), c.After[i]) << i;
    EXPECT_EQ(Hud->GetVisiblePanel(), c.Visible);
  }
}

TEST_F(GameplayUiTest, TextsAndBarsShowTheValuesTheyAreGiven) {
  engine::Text* level = nullptr;
  engine::Slider* fever = nullptr;
  engine::Image* fill = nullptr;
  // The widgets are attached before creation, and the pointers kept so that what each widget
  // really shows can be compared with what the HUD reports.
  Make([&](CGameplayUIBase& hud) {
    level = W.Make("LevelText", &hud.GetSceneObject())->AddComponent<engine::Text>();
    hud.LevelText = level;
    fever = W.Make("Fever", &hud.GetSceneObject())->AddComponent<engine::Slider>();
    hud.FeverModeSlider = fever;
    fill = W.Make("Progress", &hud.GetSceneObject())->AddComponent<engine::Image>();
    hud.ImageProgressFill = fill;
  });
  Hud->SetCoinCollected(5);
  EXPECT_EQ(Hud->GetCoinCollected(), 5);
  // The multiplied text uses a factor of 3 when the test sets none: 5 coins give 15.
  EXPECT_EQ(Hud->GetWinCoinMultipliedText(), "Win 3X\n15");
  EXPECT_EQ(Hud->GetWinCoinBaseText(), "5");
  EXPECT_EQ(Hud->GetLooseCoinBaseText(), "5");
  // Percent goes in and a fraction comes out: 50 becomes a fill of 0.5, and 100 for the fever bar
  // below becomes 1.
  Hud->SetProgressPercent(50);
  EXPECT_FLOAT_EQ(Hud->GetProgressFillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.5f);
  Hud->SetFeverModePercent(100);
  EXPECT_FLOAT_EQ(Hud->GetFeverSliderValue(), 1.0f);
  EXPECT_FLOAT_EQ(fever->GetValue(), 1.0f);
  Hud->SetLevel("LV. 7");
  EXPECT_EQ(level->GetText(), "LV. 7");
  EXPECT_EQ(Hud->GetLevelText(), "LV. 7");
  // No text widget is assigned for the result, the item or the totals in this test, yet the HUD
  // still reports what it was given.
  Hud->SetGameResultText("Failed");
  EXPECT_EQ(Hud->GetGameResultText(), "Failed");
  Hud->EnterMainMenu();  // result texts emptied
  EXPECT_EQ(Hud->GetGameResultText(), "");
  Hud->SetItemName("Guitar");
  Hud->SetItemCount(3);
  EXPECT_EQ(Hud->GetItemNameText(), "Guitar");
  EXPECT_EQ(Hud->GetItemCountText(), "3");
  Hud->SetMainMenuTotalCoins(250);
  EXPECT_EQ(Hud->GetMainMenuTotalCoinsText(), "250");
}

TEST_F(GameplayUiTest, CoinCountersReadTheSessionOrTheBalanceFromTheCoinAccount) {
  auto* account = W.Make("Game")->AddComponent<CFakeCoinAccount>();
  account->Total = 900;
  account->Session = 12;
  Make();
  W.Step();
  // Called without a number, the HUD asks the account: the session's 12 here, as the session count
  // is on by default, while UpdateTotalCoins takes the 900.
  Hud->SetCoinCollected();
  EXPECT_EQ(Hud->GetCollectedCoinsText(), "12");
  Hud->UpdateTotalCoins();
  EXPECT_EQ(Hud->GetMainMenuTotalCoinsText(), "900");

  // Without the session count the counter shows the balance every frame, whatever was written.
  Hud->ShowSessionCoinCountInGamePlay = false;
  Hud->SetCoinCollected();
  EXPECT_EQ(Hud->GetCollectedCoinsText(), "900");
  // No HUD call follows this change, so the new value can reach the counter only through the frame
  // tick.
  account->Total = 901;
  W.Step();
  EXPECT_EQ(Hud->GetCollectedCoinsText(), "901");
}

TEST_F(GameplayUiTest, PraiseWordsFollowTheHitCountAndAnEmptyWordStillPlays) {
  engine::Text* word = nullptr;
  CUIClipPlayer* clip = nullptr;
  Make([&](CGameplayUIBase& hud) {
    engine::SceneObject* popup = W.Make("Praise", &hud.GetSceneObject());
    clip = popup->AddComponent<CUIClipPlayer>();
    word = W.Make("Word", popup)->AddComponent<engine::Text>();
    hud.AchivementObject = popup;
  });
  // One to six pick a word. Any other count except zero gives the last word with the distance from
  // six: 7 gives +1, 9 gives +3, and -2 gives -2 - 6 = -8, printed after the plus sign.
  const std::pair<int, const char*> cases[] = {{0, ""},
                                               {1, "Nice"},
                                               {2, "Great"},
                                               {3, "Perfect"},
                                               {4, "Awesome"},
                                               {5, "Incredible"},
                                               {6, "Wonderful"},
                                               {7, "Wonderful+1"},
                                               {9, "Wonderful+3"},
                                               {-2, "Wonderful+-8"}};
  // Read after creation as a baseline, so plays counted before this point do not disturb the
  // comparison.
  int plays = clip->GetPlayCount();
  for (const auto& [count, text] : cases) {
    // Made fully transparent before each call, so the opaque white checked below must come from
    // that call.
    word->SetColor({0, 0, 0, 0});
    Hud->ShowAchivement(count);
    EXPECT_EQ(Hud->GetAchivementText(), text) << count;
    EXPECT_EQ(word->GetText(), text) << count;
    EXPECT_EQ(word->GetColor(), glm::vec4(1, 1, 1, 1)) << count;  // opaque white
    EXPECT_EQ(clip->GetPlayCount(), ++plays) << count;            // restarted, even when empty
  }
  // The coloured form goes through the parts cached at creation.
  Hud->PlayAchivementAnim("Go", {1, 0, 0, 1});
  EXPECT_EQ(word->GetText(), "Go");
  EXPECT_EQ(word->GetColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(clip->GetPlayCount(), ++plays);
  // The cached text is the one on the popup's child, found without the test assigning it.
  EXPECT_EQ(Hud->GetAchivementObjectCache().mText.Get(), word);
}

TEST_F(GameplayUiTest, TutorialIndicatorsSwitchWhenAssignedAndComplainOnlyWhenShown) {
  Make();
  // The indicator was assigned and left on by Make, so its being off now is the work of the HUD's
  // creation.
  EXPECT_FALSE(Hud->IsShown(EHudElement::TapAndDragIndicator));  // switched off at creation
  EXPECT_FALSE(Hud->TapAndDragIndicator->IsActiveSelf());
  Hud->ShowHorizontalDragIndicator();
  EXPECT_TRUE(Hud->HorizontalDragIndicator->IsActiveSelf());
  Hud->HideHorizontalDragIndicator();
  EXPECT_FALSE(Hud->IsShown(EHudElement::HorizontalDragIndicator));

  // Capturing starts only after the calls on assigned indicators, so the line count below covers
  // just the unassigned ones.
  LogCapture log;
  Hud->ShowHorizontalSwipeIndicator();  // not assigned
  EXPECT_TRUE(log.Contains("HorizontalSwipeIndicator is not assigned!"));
  EXPECT_FALSE(Hud->IsShown(EHudElement::HorizontalSwipeIndicator));
  Hud->HideHorizontalSwipeIndicator();
  // Still one line: hiding an indicator that is not assigned is silent, while showing it logs.
  EXPECT_EQ(log.Lines.size(), 1u);
  Hud->TapAndDragIndicator = nullptr;
  // Giving positions to a missing indicator is reported just like showing one.
  Hud->SetTapAndDragPositions({1, 0, 0}, {2, 0, 0});
  EXPECT_TRUE(log.Contains("TapAndDragIndicator is not assigned!"));
}

// Switches an object on in every frame tick: anything a frame tick does to the skip button.
class CSwitchOnEveryFrame : public engine::Component {
  ENGINE_TYPE(CSwitchOnEveryFrame)
 public:
  engine::Ref<engine::SceneObject> Target;
  void OnFrameTick() override {
    // The reference is read anew in each tick and may be null, in which case the tick does
    // nothing.
    if (engine::SceneObject* t = Target.Get()) t->SetActive(true);
  }
};

TEST_F(GameplayUiTest, TheSkipButtonStaysHiddenWhileItsHideFlagHolds) {
  Make();
  auto* meddler = W.Make("Meddler")->AddComponent<CSwitchOnEveryFrame>();
  meddler->Target = Hud->SkipButton;
  // A frame without the hide flag first, to show that the button does end up on when nothing holds
  // it back.
  W.Step();
  EXPECT_TRUE(Hud->SkipButton->IsActiveSelf());

  // The application sets the flag after a fail below the limit: the late tick wins over
  // whatever switched the button on earlier in the frame, frame after frame.
  Hud->SetSkipButtonHideEnabled(true);
  // Even a direct request to show the button must lose while the flag is set.
  Hud->ShowSkipButton();
  // Several frames, because the other component switches the button on again in each of them and
  // the HUD has to win every time.
  for (int i = 0; i < 3; ++i) {
    W.Step();
    EXPECT_FALSE(Hud->SkipButton->IsActiveSelf()) << i;
    EXPECT_FALSE(Hud->IsShown(EHudElement::SkipButton)) << i;
  }
  // A later fail at the limit clears it and brings the button back.
  Hud->SetSkipButtonHideEnabled(false);
  Hud->ShowSkipButton();
  EXPECT_TRUE(Hud->SkipButton->IsActiveSelf());
  // With the other component gone, nothing else switches the button on, so its staying visible
  // shows that the HUD really stopped hiding it.
  W.World.Destroy(&meddler->GetSceneObject());
  // The object is held until the end of the frame in which it is destroyed; the second step is the
  // first one without it.
  W.Step(2);
  EXPECT_TRUE(Hud->SkipButton->IsActiveSelf());
  EXPECT_TRUE(Hud->IsShown(EHudElement::SkipButton));
}

TEST_F(GameplayUiTest, RunModeAddOnsAreSwitchedThroughTheirVisibilityGroup) {
  engine::SceneObject* bar = nullptr;
  CObjectVisibilityController* group = nullptr;
  Make([&](CGameplayUIBase& hud) {
    // The bar sits under the play panel but is switched by its own flag, which is what
    // IsActiveSelf reads; the panel's state does not enter into it.
    bar = W.Make("TopBar", hud.GamePlayPanel.Get());
    group = hud.GetSceneObject().AddComponent<CObjectVisibilityController>();
    group->ObjectList.push_back(bar);
    hud.GamePlayPanelRunModeAddOnsVisibility = group;
  });
  // The add-ons count as shown before anything has switched them.
  EXPECT_TRUE(Hud->IsShown(EHudElement::RunModeAddOns));
  Hud->ShowGamePlayRunModeAddOnUIs(false);
  EXPECT_FALSE(Hud->IsShown(EHudElement::RunModeAddOns));
  EXPECT_FALSE(bar->IsActiveSelf());
  // The group's own flag must follow too, not just the objects in its list.
  EXPECT_FALSE(group->IsVisible);
  Hud->ShowGamePlayRunModeAddOnUIs(true);
  EXPECT_TRUE(bar->IsActiveSelf());
  EXPECT_TRUE(group->IsVisible);
}

// One HUD goes through all the steps in order and each starts from the state the last one left, so
// moving, adding or removing a row can change what later rows must expect.
TEST_F(GameplayUiTest, PanelsFollowTheApplicationThroughLevels) {
  // Each step calls the HUD as the application does on that state change.
  struct Step {
    const char* Name;
    std::function<void(CGameplayUIBase&)> Calls;
    std::vector<bool> Panels;  // main menu, play, restart, success, fail
    EHudPanel Visible;
    // Whether the bar in the add-on group is switched on after the step.
    bool AddOns;
  };
  // Used for two rows. The play panel is requested on both sides of the reset, and the level text
  // is written after it.
  auto play = [](CGameplayUIBase& h) {
    h.ShowGamePlayUIs();  // StartPlay
    h.Reset();            // StartLevel, late-load: the level is loaded, the HUD reset
    h.SetLevel("LV. 2");
    h.ShowGamePlayUIs();
  };
  // The panels are authored off, and the first rows show that Init and the loading calls switch
  // none of them on.
  const Step steps[] = {
      {"launch", [](CGameplayUIBase& h) { h.Init(); }, {0, 0, 0, 0, 0}, EHudPanel::None, true},
      {"loading screen",
       [](CGameplayUIBase& h) {
         h.ShowLoadingMenu();
         h.SetLoadingProgressPercent(40);
       },
       {0, 0, 0, 0, 0},
       EHudPanel::None,
       true},
      {"loading done",
       [](CGameplayUIBase& h) {
         h.HideLoadingMenu();
         h.Init();
       },
       {0, 0, 0, 0, 0},
       EHudPanel::None,
       true},
      {"main menu",
       [](CGameplayUIBase& h) {
         h.EnterMainMenu();
         h.SetMainMenuTotalCoins(30);
       },
       {1, 0, 0, 0, 0},
       EHudPanel::MainMenu,
       true},
      {"play", play, {0, 1, 0, 0, 0}, EHudPanel::GamePlay, true},
      {"won",
       [](CGameplayUIBase& h) {
         // The result text is set before the win screen opens and the coins after it; the play
         // panel stays on beneath, and Success is the one reported.
         h.SetGameResultText("Completed");
         h.SetWinParticlesPosition({0, 1, 0});
         h.ShowWinUIs();
         h.SetCoinCollected(4);
       },
       {0, 1, 0, 1, 0},
       EHudPanel::Success,
       true},
      {"next level",
       [](CGameplayUIBase& h) {
         h.DestroyWinParticles();
         h.EnterMainMenu();
       },
       {1, 0, 0, 0, 0},
       EHudPanel::MainMenu,
       true},
      {"play again", play, {0, 1, 0, 0, 0}, EHudPanel::GamePlay, true},
      {"failed",
       [](CGameplayUIBase& h) {
         h.SetGameResultText("Failed");
         h.ShowFailUIs();
         h.SetCoinCollected(1);
       },
       {0, 1, 0, 0, 1},
       EHudPanel::Fail,
       true},
      {"restart clicked",
       [](CGameplayUIBase& h) { h.EnterRestartMenu(); },
       {0, 0, 1, 0, 0},
       EHudPanel::Restart,
       true},
      {"restart done",
       [](CGameplayUIBase& h) { h.ShowGamePlayUIs(); },
       {0, 1, 0, 0, 0},
       EHudPanel::GamePlay,
       true},
      {"instant-load menu",
       [](CGameplayUIBase& h) {
         // Switched off here and on again in the next row, so this is the only row that expects
         // the bar to be off. The Reset at its end must not bring it back or touch the two panels.
         h.ShowGamePlayRunModeAddOnUIs(false);
         h.EnterMainMenuInstantGameplayMode();
         h.SetMainMenuTotalCoins(34);
         h.Reset();
       },
       {1, 1, 0, 0, 0},
       EHudPanel::MainMenu,
       false},
      {"instant-load tap",
       [](CGameplayUIBase& h) {
         h.ShowGamePlayRunModeAddOnUIs(true);  // the session manager, released
         h.ShowGamePlayUIs();
       },
       {0, 1, 0, 0, 0},
       EHudPanel::GamePlay,
       true},
      {"skipped to the menu",
       [](CGameplayUIBase& h) { h.EnterMainMenu(); },
       {1, 0, 0, 0, 0},
       EHudPanel::MainMenu,
       true},
  };
  engine::SceneObject* bar = nullptr;
  Make([&](CGameplayUIBase& hud) {
    // Make leaves its panels on, so they are switched off here to match the launch row, where none
    // is visible.
    for (engine::SceneObject* p :
         {hud.MainMenuPanel.Get(), hud.GamePlayPanel.Get(), hud.RestartPanel.Get(),
          hud.PanalGameEndWithSuccess.Get(), hud.PanalGameEndWithFail.Get()})
      p->SetActive(false);
    bar = W.Make("TopBar", hud.GamePlayPanel.Get());
    auto* group = hud.GetSceneObject().AddComponent<CObjectVisibilityController>();
    group->ObjectList.push_back(bar);
    hud.GamePlayPanelRunModeAddOnsVisibility = group;
  });
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Calls(*Hud);
    // A frame passes after each state change, so the HUD's ticks get their chance to run and must
    // not undo it.
    W.Step();
    EXPECT_EQ(Panels(), s.Panels);
    EXPECT_EQ(Hud->GetVisiblePanel(), s.Visible);
    EXPECT_EQ(bar->IsActiveSelf(), s.AddOns);
  }
  // The reset in the instant-load row came after the last SetLevel, so the level text has survived
  // it.
  EXPECT_EQ(Hud->GetLevelText(), "LV. 2");
  // One reset in each of the two play rows and one in the instant-load menu.
  EXPECT_EQ(Hud->GetResetCount(), 3);
}

TEST_F(GameplayUiTest, WinParticlesStartOnceWhileHeldAndFollowTheCameraForThreeSeconds) {
  engine::SceneObject* camera = W.Make("MainCamera");
  // The HUD is given no camera directly; the tag marks this object as the main one for the lookup.
  camera->SetTag(std::string(engine::Camera::kMainCameraTag));
  camera->AddComponent<engine::Camera>();
  engine::SceneObject* particles = W.Make("Particles");
  // The template is off, so a copy that is on shows that the HUD switches its copy on and leaves
  // the template alone.
  particles->SetActive(false);
  Make([&](CGameplayUIBase& hud) { hud.ParticlesWin = particles; });

  Hud->ShowWinUIs();
  engine::SceneObject* copy = Hud->GetParticlesWinInstance();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, particles);
  EXPECT_TRUE(copy->IsActiveSelf());
  W.Step();
  // The camera is at the origin, so the copy sits 1.5 units ahead along z; with the camera at 10
  // it must move to 11.5.
  EXPECT_NEAR(copy->GetPosition().z, 1.5f, 1e-4f);  // in front of the camera
  camera->SetPosition({0, 0, 10});
  W.Step();
  EXPECT_NEAR(copy->GetPosition().z, 11.5f, 1e-4f);

  // Discarded, but held until the end of the frame: a second win screen starts nothing new.
  Hud->DestroyWinParticles();
  EXPECT_EQ(Hud->GetParticlesWinInstance(), copy);
  Hud->ShowWinUIs();
  EXPECT_EQ(Hud->GetParticlesWinInstance(), copy);
  // The end of this frame really removes the copy, and only then does the HUD report none.
  W.Step();
  EXPECT_EQ(Hud->GetParticlesWinInstance(), nullptr);

  // With following off, the copy stays at the position given beforehand, and no step is needed for
  // it to get there.
  Hud->WinParticlesRelToCam = false;
  Hud->SetWinParticlesPosition({3, 4, 5});
  Hud->ShowWinUIs();
  ASSERT_NE(Hud->GetParticlesWinInstance(), nullptr);
  EXPECT_EQ(Hud->GetParticlesWinInstance()->GetPosition(), glm::vec3(3, 4, 5));
  Hud->ShowGamePlayUIs();  // a new game destroys them outright
  W.Step();
  EXPECT_EQ(Hud->GetParticlesWinInstance(), nullptr);

  // Following is switched on again for the time limit, which is checked on a copy started afresh.
  Hud->WinParticlesRelToCam = true;
  Hud->ShowWinUIs();
  copy = Hud->GetParticlesWinInstance();
  for (int i = 0; i < 200; ++i) W.Step();  // well past 3 s
  camera->SetPosition({0, 0, 50});
  W.Step();
  // A copy still following would stand at 51.5. It must have stopped, but it still exists, as its
  // position can be read.
  EXPECT_LT(copy->GetPosition().z, 50.0f);  // left behind
}

TEST_F(GameplayUiTest, CollectPopupsAreRecordedWithWhetherTheyStillCreditCoins) {
  Make();
  LogCapture log;  // this HUD has no camera and no templates
  Hud->StartPointCollectAnim({1, 2, 3}, 5, {0, 10, 0}, true);
  EXPECT_EQ(Hud->GetLastCollectPopup().Kind, ECollectPopupKind::Point);
  EXPECT_TRUE(Hud->GetLastCollectPopup().CreditOnLanding);
  // The last argument, left out in the call before, is what turns crediting off; without it a
  // point popup credits its coins on landing.
  Hud->StartPointCollectAnim({0, 0, 0}, 14, {0, 0, 0}, true, false);
  EXPECT_FALSE(Hud->GetLastCollectPopup().CreditOnLanding);
  Hud->StartBonusCollectAnim({0, 0, 0}, 3, {0, 0, 0}, false);
  EXPECT_EQ(Hud->GetLastCollectPopup().Kind, ECollectPopupKind::Bonus);
  EXPECT_FALSE(Hud->GetLastCollectPopup().CreditOnLanding);  // a bonus is never credited
  Hud->StartPointCollectAnimScreenSpace({100, 200, 0}, 2, false);
  EXPECT_EQ(Hud->GetLastCollectPopup().Kind, ECollectPopupKind::PointScreenSpace);
  // All four requests are counted, even though this HUD has nothing to draw them with.
  EXPECT_EQ(Hud->GetCollectPopupCount(), 4);
}

TEST_F(GameplayUiTest, ForcedOffBarsStayOffAndTheLoadingHooksRecordProgress) {
  Make([](CGameplayUIBase& hud) { hud.ForceFeverModeOff = true; });
  W.Step();
  EXPECT_FALSE(Hud->FeverModePanel->IsActiveSelf());
  // Switched on by hand after the first frame, to show that the bar is forced off in each frame
  // and not just once.
  Hud->FeverModePanel->SetActive(true);
  W.Step();
  EXPECT_FALSE(Hud->FeverModePanel->IsActiveSelf());
  Hud->ShowLoadingMenu();
  Hud->SetLoadingProgressPercent(42);
  EXPECT_TRUE(Hud->IsShown(EHudElement::LoadingMenu));
  // The loading progress is kept as the percentage given, 42, and not turned into a fraction like
  // the bars' values.
  EXPECT_FLOAT_EQ(Hud->GetLoadingProgressPercent(), 42);
  Hud->HideLoadingMenu();
  EXPECT_FALSE(Hud->IsShown(EHudElement::LoadingMenu));
}

TEST_F(GameplayUiTest, TheInstanceReadsNullOnceItsHudIsDestroyed) {
  Make();
  // Creation alone registers the HUD as the instance; no call is needed.
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), Hud);
  W.World.Destroy(&Hud->GetSceneObject());
  // Destroying takes effect during the step, so the instance is read only after it.
  W.Step();
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), nullptr);
  // A HUD of the next scene takes over; the old one going later does not clear it.
  Make();
  // Kept because the next Make moves Hud on to a newer HUD, which takes over as the instance.
  // Destroying this older one afterwards must leave the newer one registered.
  CGameplayUIBase* second = Hud;
  Make();
  W.World.Destroy(&second->GetSceneObject());
  W.Step();
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), Hud);
}

}  // namespace
}  // namespace entourage
