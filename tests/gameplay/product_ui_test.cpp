// The product HUD and its widgets: the race-position readout and praise texts, the HUD as
// the player's joystick and tutorial partner, the results board, the progress bar, the row
// fade-in and the one-off panel sizing helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <glm/vec2.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/object_pooling_system.h"
#include "gameplay/attraction_partners.h"
#include "gameplay/canvas_assigner.h"
#include "gameplay/player_partners.h"
#include "gameplay/product_gameplay_ui.h"
#include "gameplay/progress_bar.h"
#include "gameplay/progress_bar_racer.h"
#include "gameplay/race_result_item.h"
#include "gameplay/race_result_ui.h"
#include "gameplay/register_product_ui.h"
#include "gameplay/ui_animated_fade_in.h"
#include "gameplay/ui_scaler.h"
#include "gameplay/vertical_layout_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/register.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/virtual_joystick.h"
#include "support/test_world.h"
#include "ui/easing.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

// The fixtures in these tests share one pattern: a test world with the UI and animation services,
// objects wired while inactive, then frames stepped by hand. Expectations are exact sizes, alphas
// and clip times, so they rest on the screen size and frame length set here. A change to either
// shifts the worked numbers in the tests, such as 15 frames for a quarter of a second.
constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 2000;
constexpr float kFrame = 1.0f / 60.0f;

// A world with the UI and animation services on a 1000 x 2000 screen and an overlay canvas.
class ProductUiTest : public ::testing::Test {
 protected:
  // The services go in before the first object is made, so the canvas and the widgets under it
  // find a screen with a known size.
  ProductUiTest() {
    RegisterProductUiTypes();
    engine::InstallUi(W.World).SetScreenSize(kScreenWidth, kScreenHeight);
    engine::InstallAnim(W.World);
    Canvas = W.Make("Canvas");
    Canvas->AddComponent<engine::Canvas>();
    W.Step();  // every frame delta from here on is 1/60 s
  }
  // The log switch is static and outlives the fixture. Creating a pool turns it off, so without
  // this reset later tests that read the log would find nothing.
  void TearDown() override { engine::Log::SetEnabled(true); }

  // A rect of `size` centred in its parent.
  engine::RectTransform* Rect(engine::SceneObject* parent, const std::string& name,
                              glm::vec2 size) {
    engine::RectTransform* rect = W.Make(name, parent)->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }
  template <class T>
  T* Widget(engine::SceneObject* parent, const std::string& name) {
    // The rect comes first, then the component goes onto the same object, so each widget has a 40
    // x 40 area to lay out in. The caller gets the component and reaches the object through it.
    return Rect(parent, name, {40, 40})->GetSceneObject().AddComponent<T>();
  }

  // The world holds the objects that the fixtures point to with raw pointers, so such a pointer
  // must not be used once its object is destroyed or another scene is loaded.
  TestWorld W;
  engine::SceneObject* Canvas = nullptr;
};

// ---- the HUD ---------------------------------------------------------------------------------

class ProductHudTest : public ProductUiTest {
 protected:
  // The HUD with its readout texts (the number under a holder that plays a one-second clip),
  // a joystick and the two hints; `configure` runs before its creation.
  CProductSpecificGamePlayUI& MakeHud(engine::SceneObject* parent = nullptr) {
    // The root stays inactive while its fields are filled and is switched on last. The HUD looks
    // up the clip through the parent of the number text, so that text must be assigned before
    // activation. With no parent given, the HUD goes under the overlay canvas.
    engine::SceneObject* root = W.Make("Hud", parent ? parent : Canvas);
    root->SetActive(false);
    auto* hud = root->AddComponent<CProductSpecificGamePlayUI>();
    engine::SceneObject* holder = W.Make("PositionHolder", root);
    Clip = holder->AddComponent<engine::Animator>();
    Clip->Controller = &Controller();
    // The number sits under the holder with the animator while the suffix sits directly under the
    // root, so only the number's parent leads to the clip.
    hud->TextRacePositionNumberField = Widget<engine::Text>(holder, "Number");
    hud->TextRacePositionNumberSuffixField = Widget<engine::Text>(root, "Suffix");
    hud->Joystick = Widget<engine::VirtualJoystick>(root, "Joystick");
    hud->Tutorial = W.Make("Tutorial", root);
    hud->TutorialPlay = W.Make("TutorialPlay", root);
    root->SetActive(true);
    return *hud;
  }
  // Built on the first call and reused afterwards, so a test that makes two HUDs gives both
  // animators the same controller. The fixture owns it and the animators only point to it.
  engine::AnimatorController& Controller() {
    if (!PopController) {
      PopController = std::make_unique<engine::AnimatorController>();
      engine::AnimatorLayerDef layer;
      layer.Name = "Base";
      engine::AnimatorStateDef idle;
      idle.Name = "Idle";
      engine::AnimatorStateDef pop;
      pop.Name = "Pop";
      // With a length of one second, normalized time equals the seconds played: 30 frames give
      // about 0.5.
      pop.Length = 1;
      layer.States = {idle, pop};
      // The default is the second state, so the clip is already running when the HUD appears and a
      // test can see it jump back to the start.
      layer.DefaultState = "Pop";
      PopController->Layers = {layer};
    }
    return *PopController;
  }

  std::unique_ptr<engine::AnimatorController> PopController;
  engine::Animator* Clip = nullptr;
};

TEST_F(ProductHudTest, RacePositionShowsTheNumberAndTheSuffixOfThatExactNumber) {
  struct Case {
    int Pos;
    const char* Number;
    const char* Suffix;
  };
  // The suffix depends on the whole number and not on its last digit: 1, 2 and 3 have their own,
  // while 21 and 22 take "TH" like 11 and 12. Zero and negative numbers take "TH" too and are
  // printed as they are.
  const Case cases[] = {{1, "1", "ST PLACE"},   {2, "2", "ND PLACE"},   {3, "3", "RD PLACE"},
                        {4, "4", "TH PLACE"},   {0, "0", "TH PLACE"},   {11, "11", "TH PLACE"},
                        {12, "12", "TH PLACE"}, {21, "21", "TH PLACE"}, {22, "22", "TH PLACE"},
                        {-1, "-1", "TH PLACE"}};
  CProductSpecificGamePlayUI& hud = MakeHud();
  for (const Case& c : cases) {
    hud.SetRacePosition(c.Pos);
    EXPECT_EQ(hud.TextRacePositionNumberField->GetText(), c.Number) << c.Pos;
    EXPECT_EQ(hud.TextRacePositionNumberSuffixField->GetText(), c.Suffix) << c.Pos;
  }
}

TEST_F(ProductHudTest, RacePositionRestartsTheClipOnTheNumbersParent) {
  CProductSpecificGamePlayUI& hud = MakeHud();
  // The HUD found this animator by itself, since MakeHud never assigns RacePositionAnim.
  ASSERT_EQ(hud.RacePositionAnim.Get(), Clip);
  // Half a second into the one-second clip, well away from zero, so the later check for zero can
  // only pass through a restart. The bound of 0.4 leaves room for a few frames of start-up.
  W.Step(30);
  ASSERT_EQ(Clip->GetCurrentState().Name, "Pop");
  ASSERT_GT(Clip->GetCurrentState().NormalizedTime, 0.4f);

  hud.SetRacePosition(2);
  EXPECT_EQ(Clip->GetCurrentState().Name, "Pop");
  // The restart takes effect within the call: the time reads zero before another frame runs.
  EXPECT_FLOAT_EQ(Clip->GetCurrentState().NormalizedTime, 0);
  // Six frames are 0.1 s, which shows that the clip plays on after the restart instead of standing
  // at its first frame.
  W.Step(6);
  EXPECT_NEAR(Clip->GetCurrentState().NormalizedTime, 0.1f, 0.02f);
}

TEST_F(ProductHudTest, PraiseTextsFollowTheHitAndStrikeTables) {
  struct Case {
    int Hits;
    const char* Hit;
    const char* Strike;
  };
  // Hits have named texts up to 4 and then append the count minus 4, so 7 gives "+3". Strikes do
  // so up to 3 and append the count minus 3, so 7 gives "+4". Zero gives an empty text. A negative
  // count takes the open-ended branch and keeps its sign after the plus: -1 - 4 gives "+-5".
  const Case cases[] = {
      {0, "", ""},
      {1, "", "Nice Strike"},
      {2, "Great Hit", "Great Strike"},
      {3, "Perfect Hit", "Amazing Strike"},
      {4, "Awesome Hit", "Amazing Strike+1"},
      {5, "Awesome Hit+1", "Amazing Strike+2"},
      {7, "Awesome Hit+3", "Amazing Strike+4"},
      {-1, "Awesome Hit+-5", "Amazing Strike+-4"},
      // Counted in 64 bits: the lowest count does not wrap round.
      {INT_MIN, "Awesome Hit+-2147483652", "Amazing Strike+-2147483651"},
  };
  CProductSpecificGamePlayUI& hud = MakeHud();
  for (const Case& c : cases) {
    // The HUD is shared by all the cases and its play count keeps growing, so each case compares
    // with the count read just before it.
    const int plays = hud.GetAchivementPlayCount();
    hud.ShowHitAchivement(c.Hits);
    EXPECT_EQ(hud.GetAchivementText(), c.Hit) << c.Hits;
    hud.ShowWeaponHitAchivement(c.Hits);
    EXPECT_EQ(hud.GetAchivementText(), c.Strike) << c.Hits;
    // An empty text is still played.
    EXPECT_EQ(hud.GetAchivementPlayCount(), plays + 2) << c.Hits;
  }
  // This entry point shows the given text as it is, without going through either table.
  hud.PlayWeaponHitAnim("Bullseye");
  EXPECT_EQ(hud.GetAchivementText(), "Bullseye");
}

TEST_F(ProductHudTest, PlayerAndLevelBuildFindTheJoystickAndHintsThroughTheHud) {
  CProductSpecificGamePlayUI& hud = MakeHud();
  // The player and the level build ask the world for an interface, not for the HUD class. Both
  // lookups must end at the same component, which the comparisons with the HUD's own address
  // confirm.
  const IPlayerHud* player_hud = FindPlayerPartner<IPlayerHud>(W.World);
  const IAttractionHud* level_hud = FindPlayerPartner<IAttractionHud>(W.World);
  ASSERT_EQ(player_hud, &hud);
  ASSERT_EQ(level_hud, &hud);
  EXPECT_EQ(player_hud->GetPlayerJoystick(), hud.Joystick.Get());
  EXPECT_EQ(player_hud->GetTutorial(), hud.Tutorial.Get());
  EXPECT_EQ(level_hud->GetTutorialPlay(), hud.TutorialPlay.Get());
  // The HUD is reachable through two singletons, one typed as the product HUD and one as its base
  // class, and both must name the same object.
  EXPECT_EQ(CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(), &hud);
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), &hud);
}

TEST_F(ProductHudTest, SingletonNamesTheLatestHudAndGoesNullWithIt) {
  CProductSpecificGamePlayUI& first = MakeHud();
  CProductSpecificGamePlayUI& second = MakeHud();
  // The second HUD takes over the singleton although the first is still alive.
  ASSERT_EQ(CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(), &second);
  // The older HUD going away leaves the newer one in place.
  W.World.Destroy(&first.GetSceneObject());
  // Destruction is completed by the next frame, so the step is needed before the singleton is
  // read. The clean-up of the first HUD must clear the singleton only if it still names that HUD.
  W.Step();
  EXPECT_EQ(CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(), &second);

  // The scene load removes the remaining HUD within the call, so both singletons are null without
  // another step.
  W.World.LoadSceneNow("Next", [](engine::SceneObject&) {});
  EXPECT_EQ(CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(), nullptr);
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), nullptr);
}

// ---- the results board -----------------------------------------------------------------------

// The board on the canvas: a canvas group, a row holder with one authored spacer, the
// race-position readout, two objects it hides while shown, and an inactive row template of
// 300 x 80 with its eight widgets.
class RaceResultTest : public ProductUiTest {
 protected:
  RaceResultTest() {
    engine::SceneObject* board_object = W.Make("Board", Canvas);
    // Inactive while it is wired, so the board does not come up before its fields are set. Showing
    // it is what switches it on, and the tests check that switch.
    board_object->SetActive(false);
    Board = board_object->AddComponent<CRaceResultUI>();
    board_object->AddComponent<engine::RectTransform>()->SetSizeDelta({800, 1200});
    Board->RaceResultCanvasGoup = board_object->AddComponent<engine::CanvasGroup>();
    Board->Content = Rect(board_object, "Content", {800, 1000});
    Spacer = W.Make("Spacer", &Board->Content->GetSceneObject());
    Board->Position = W.Make("Position", Canvas);
    Coins = W.Make("Coins", Canvas);
    Level = W.Make("Level", Canvas);
    // The empty entry in the middle is deliberate: hiding and restoring must pass over it and
    // still reach the object behind it.
    Board->ToggleOffObjects = {Coins, nullptr, Level};
    Board->RaceResultItem = MakeRowTemplate();
  }

  // The template stays inactive, so it is not visible on the canvas itself; the board shows copies
  // of it.
  engine::SceneObject* MakeRowTemplate() {
    engine::SceneObject* row = &Rect(Canvas, "Row", {300, 80})->GetSceneObject();
    row->SetActive(false);
    auto* item = row->AddComponent<CRaceResultItem>();
    item->PlaceText = Widget<engine::Text>(row, "Place");
    item->FlagImage = Widget<engine::Image>(row, "Flag");
    item->NameText = Widget<engine::Text>(row, "Name");
    item->ScoreText = Widget<engine::Text>(row, "Score");
    item->PlayerImage = Widget<engine::Image>(row, "Player");
    item->GoldMedal = Widget<engine::Image>(row, "Gold");
    item->SilverMedal = Widget<engine::Image>(row, "Silver");
    item->BronzeMedal = Widget<engine::Image>(row, "Bronze");
    // The player marker and the medals start switched off, so a row shows one only if filling it
    // turned that image on. The flag is left on because each row has one.
    for (const auto* image :
         {&item->PlayerImage, &item->GoldMedal, &item->SilverMedal, &item->BronzeMedal})
      (*image)->SetEnabled(false);
    return row;
  }

  // The pool is made for the row template, the same object the board copies, and its fields are
  // set before it is switched on. It starts with 2 objects while its test asks for 4 rows at a
  // time, so the board also runs past the initial stock.
  CObjectPoolingSystem* MakePool() {
    engine::SceneObject* object = W.Make("Pool");
    object->SetActive(false);
    auto* pool = object->AddComponent<CObjectPoolingSystem>();
    CSourceObjectInfo rows;
    rows.SourceObject = Board->RaceResultItem;
    rows.PoolCount = 2;
    rows.RepoolCount = 2;
    pool->SourceObjectInfo = {rows};
    object->SetActive(true);
    engine::Log::SetEnabled(true);  // creating the pool switched the log off for the run
    return pool;
  }

  // Builds results already in finishing order: for a count of 3 the places are 1, 2, 3, the scores
  // 100, 99, 98, and the first racer is the player.
  static std::vector<CRacerResult> Racers(int count) {
    std::vector<CRacerResult> out;
    for (int i = 0; i < count; ++i)
      out.emplace_back(i + 1, "Racer" + std::to_string(i), "flag" + std::to_string(i), 100 - i,
                       i == 0);
    return out;
  }
  static CRaceResultItem& Item(const engine::Ref<engine::SceneObject>& row) {
    return *row->GetComponent<CRaceResultItem>();
  }
  // Reads the laid-out size, which is what the fade-in changes while a row grows.
  static float Width(const engine::Ref<engine::SceneObject>& row) {
    return engine::RectTransform::Of(*row)->GetSize().x;
  }
  float Alpha() const { return Board->RaceResultCanvasGoup->GetAlpha(); }

  CRaceResultUI* Board = nullptr;
  engine::SceneObject* Spacer = nullptr;
  engine::SceneObject* Coins = nullptr;
  engine::SceneObject* Level = nullptr;
};

TEST_F(RaceResultTest, ShowingTheBoardAgainKeepsOnlyTheNewRowsAndQueuesTheOldOnes) {
  CObjectPoolingSystem* pool = MakePool();
  Board->ShowRaceResultUI(Racers(4));
  // This copy of the list keeps references to the first four rows, because the second call
  // replaces the board's own list.
  const std::vector<engine::Ref<engine::SceneObject>> earlier = Board->RaceResultItems;
  W.Step();
  Board->ShowRaceResultUI(Racers(4));

  ASSERT_EQ(Board->RaceResultItems.size(), 4u);
  for (const auto& row : Board->RaceResultItems) {
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->IsActiveInHierarchy());
    EXPECT_EQ(row->GetParent(), &Board->Content->GetSceneObject());
  }
  // With a pool present the replaced rows stay alive: they are switched off and wait in the pool's
  // queue of returned objects, where a board without a pool would destroy them.
  ASSERT_EQ(earlier.size(), 4u);
  for (const auto& row : earlier) {
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->IsActiveSelf());
    EXPECT_NE(std::find(pool->DestroyedObjects.begin(), pool->DestroyedObjects.end(), row),
              pool->DestroyedObjects.end());
  }
  // Together with the search above, this shows that each old row was queued once and that no new
  // row was queued with them.
  EXPECT_EQ(pool->DestroyedObjects.size(), 4u);
}

TEST_F(RaceResultTest, RowsListTheResultsInTheOrderGivenWithMedalsForTheFirstThreePlaces) {
  struct Expected {
    const char* Place;
    bool Gold, Silver, Bronze, Player;
  };
  // The places are out of order on purpose, so a board that sorted its rows would fail. The player
  // holds place 1 here, which puts a medal and the player marker on the same row.
  const std::vector<CRacerResult> results = {{3, "Ann", "fr", 70, false},
                                             {1, "Bob", "de", 90, true},
                                             {5, "Cid", "es", 20, false},
                                             {2, "Dee", "it", 80, false}};
  // The flags follow the order gold, silver, bronze, player. Place 5 gets no medal.
  const Expected expected[] = {
      {"3", 0, 0, 1, 0}, {"1", 1, 0, 0, 1}, {"5", 0, 0, 0, 0}, {"2", 0, 1, 0, 0}};
  Board->ShowRaceResultUI(results);

  ASSERT_EQ(Board->RaceResultItems.size(), results.size());
  const engine::SceneObject& content = Board->Content->GetSceneObject();
  for (size_t k = 0; k < results.size(); ++k) {
    const auto& row = Board->RaceResultItems[k];
    // Behind the authored spacer, in result order.
    EXPECT_EQ(content.GetChild(k + 1), row.Get()) << k;
    CRaceResultItem& item = Item(row);
    EXPECT_EQ(item.PlaceText->GetText(), expected[k].Place) << k;
    EXPECT_EQ(item.NameText->GetText(), results[k].RacerName) << k;
    EXPECT_EQ(item.ScoreText->GetText(), std::to_string(results[k].Score)) << k;
    EXPECT_EQ(item.FlagImage->GetSprite(), results[k].CountyFlag) << k;
    EXPECT_EQ(item.GoldMedal->IsEnabled(), expected[k].Gold) << k;
    EXPECT_EQ(item.SilverMedal->IsEnabled(), expected[k].Silver) << k;
    EXPECT_EQ(item.BronzeMedal->IsEnabled(), expected[k].Bronze) << k;
    EXPECT_EQ(item.PlayerImage->IsEnabled(), expected[k].Player) << k;
  }
  // Filled again, a row does not keep its earlier medal or player marker.
  CRaceResultItem& reused = Item(Board->RaceResultItems[1]);
  // This row belonged to the winner and player, so both images were on and have to be switched off
  // explicitly. The flag comes before the name in this call, the reverse of the order in
  // CRacerResult.
  reused.SetRaceResultItemValues(5, "de", "Bob", 10, false);
  EXPECT_FALSE(reused.GoldMedal->IsEnabled());
  EXPECT_FALSE(reused.PlayerImage->IsEnabled());
}

TEST_F(RaceResultTest, BoardFadesInWhileRowsGrowInHalfASecondApart) {
  Board->ShowRaceResultUI(Racers(3));
  const auto rows = Board->RaceResultItems;
  ASSERT_EQ(rows.size(), 3u);
  // The first step of the fade runs inside the call that shows the board: alpha is already 4/60,
  // about 0.067, before any frame is stepped.
  EXPECT_NEAR(Alpha(), 4 * kFrame, 1e-4f);
  // Every row keeps its full size for the frame it was asked for.
  for (const auto& row : rows) EXPECT_FLOAT_EQ(Width(row), 300);

  // The exact values are left open here; the alpha has to rise on each of the 11 frames and stay
  // below 1 until the final jump.
  float last_alpha = Alpha();
  for (int frame = 1; frame <= 11; ++frame) {
    W.Step();
    EXPECT_GT(Alpha(), last_alpha) << frame;
    EXPECT_LT(Alpha(), 1) << frame;
    last_alpha = Alpha();
  }
  W.Step();  // 12 frames, 0.2 s: past 0.75 the alpha jumps to 1
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(Board->IsFading());

  // At 0.45 s the first row has grown in; the later ones still wait at zero width.
  W.Step(15);
  EXPECT_GT(Width(rows[0]), 0);
  EXPECT_FLOAT_EQ(Width(rows[1]), 0);
  EXPECT_FLOAT_EQ(Width(rows[2]), 0);
  // At 0.75 s the second one grows; the third waits for 1 s.
  W.Step(18);
  EXPECT_GT(Width(rows[1]), 0);
  EXPECT_FLOAT_EQ(Width(rows[2]), 0);
  // The total is now 105 frames, 1.75 s. The last row starts at about 1 s and needs about a third
  // of a second, so all rows have come to rest at the template's size.
  W.Step(60);
  for (const auto& row : rows) {
    EXPECT_FLOAT_EQ(Width(row), 300);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(*row)->GetSize().y, 80);
  }
}

TEST_F(RaceResultTest, HidingTheBoardBringsBackTheReadoutAndTheToggledObjects) {
  Board->ShowRaceResultUI(Racers(2));
  EXPECT_TRUE(Board->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(Board->Position->IsActiveSelf());
  EXPECT_FALSE(Coins->IsActiveSelf());
  EXPECT_FALSE(Level->IsActiveSelf());
  const auto rows = Board->RaceResultItems;
  // Three frames leave the board in the middle of its fade, so hiding it has to stop a running
  // fade as well as reset the alpha to zero.
  W.Step(3);

  Board->HideRaceResultUI();
  EXPECT_FALSE(Board->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(Board->Position->IsActiveSelf());
  EXPECT_TRUE(Coins->IsActiveSelf());
  EXPECT_TRUE(Level->IsActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_TRUE(Board->RaceResultItems.empty());
  // The holder is emptied completely, including the authored spacer, which is not one of the
  // board's rows.
  EXPECT_EQ(Board->Content->GetSceneObject().GetChildCount(), 0u);
  // The rows leave the holder and are switched off at once, but the references remain valid until
  // the next frame completes their destruction.
  for (const auto& row : rows) {
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetParent(), nullptr);
    EXPECT_FALSE(row->IsActiveSelf());
  }
  // Without a pool the rows are destroyed; the authored spacer is only detached.
  W.Step();
  for (const auto& row : rows) EXPECT_FALSE(row);
  EXPECT_EQ(Spacer->GetParent(), nullptr);
  EXPECT_TRUE(Spacer->IsActiveSelf());
}

TEST_F(RaceResultTest, BoardHiddenWithItsPanelKeepsItsOwnSwitchAndSurvivesTheSceneTearDown) {
  Board->ShowRaceResultUI(Racers(3));
  W.Step(2);
  // The panel above the board is switched off, not the board itself, so this reaches the board
  // only through the hierarchy.
  Canvas->SetActive(false);
  // Hidden as a board, but its own switch stays on: it shows again with its panel.
  EXPECT_TRUE(Board->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(Board->RaceResultItems.empty());
  EXPECT_TRUE(Coins->IsActiveSelf());
  Canvas->SetActive(true);
  // Switching the panel on brings the board back through its activation, without a call to show
  // it, and the toggled objects are hidden again.
  EXPECT_FALSE(Coins->IsActiveSelf());

  Board->ShowRaceResultUI(Racers(3));
  W.Step(2);
  // Nothing is checked after this: the test passes if the scene can be torn down with the fade and
  // the rows still running and two more frames go by.
  W.World.LoadSceneNow("Next", [](engine::SceneObject&) {});
  W.Step(2);
}

TEST_F(RaceResultTest, MissingTemplateOrHolderIsLoggedAndTheBoardShowsWithoutRows) {
  struct Case {
    const char* Field;
    // Each case clears one field through a lambda without captures, which converts to a plain
    // function pointer.
    void (*Break)(CRaceResultUI&);
  };
  const Case cases[] = {
      {"RaceResultItem", [](CRaceResultUI& b) { b.RaceResultItem = nullptr; }},
      {"Content", [](CRaceResultUI& b) { b.Content = nullptr; }},
  };
  // The intact references are kept here and put back at the start of each case, so exactly one
  // field is missing at a time.
  const engine::Ref<engine::SceneObject> row_template = Board->RaceResultItem;
  const engine::Ref<engine::RectTransform> content = Board->Content;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    Board->RaceResultItem = row_template;
    Board->Content = content;
    c.Break(*Board);
    // Created anew for each case, so a message from the previous one cannot satisfy the check.
    LogCapture log;
    Board->ShowRaceResultUI(Racers(2));
    EXPECT_TRUE(log.Contains(std::string("field \"") + c.Field + "\""));
    EXPECT_TRUE(Board->RaceResultItems.empty());
    EXPECT_TRUE(Board->GetSceneObject().IsActiveSelf());
    // Twelve frames are the full length of the fade, which must finish even though there are no
    // rows to animate.
    W.Step(12);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    Board->HideRaceResultUI();
  }
}

TEST_F(RaceResultTest, RowTemplateThatCarriesTheFadeInGrowsWithThatOneOnly) {
  // The copies inherit the component from the template. The board has to use the one it finds on a
  // row and add its own only where there is none, or two of them would be resizing the same row.
  Board->RaceResultItem->AddComponent<CUIAnimatedFadeIn>();
  Board->ShowRaceResultUI(Racers(2));
  for (const auto& row : Board->RaceResultItems)
    EXPECT_EQ(row->GetComponentsOnObject<CUIAnimatedFadeIn>().size(), 1u);
  // The second row starts after 0.5 s and grows for about a third of a second, so 90 frames, 1.5
  // s, cover both.
  W.Step(90);
  for (const auto& row : Board->RaceResultItems) EXPECT_FLOAT_EQ(Width(row), 300);
}

// ---- the row fade-in -------------------------------------------------------------------------

class FadeInTest : public ProductUiTest {
 protected:
  FadeInTest() {
    Target = Rect(Canvas, "Row", {300, 80});
    Fade = Target->GetSceneObject().AddComponent<CUIAnimatedFadeIn>();
  }
  glm::vec2 Size() const { return Target->GetSize(); }

  engine::RectTransform* Target = nullptr;
  CUIAnimatedFadeIn* Fade = nullptr;
};

TEST_F(FadeInTest, GrowsFromZeroWidthAlongTheElasticCurveAfterTheDelay) {
  Fade->Animate(0.25f);
  EXPECT_EQ(Size(), glm::vec2(300, 80));  // one frame at full size
  W.Step();
  // The shrink sets both width and height to zero, and the original size has to be remembered from
  // before it.
  EXPECT_EQ(Size(), glm::vec2(0, 0));
  W.Step(14);  // the delay ends 0.25 s after the shrink, 15 frames on
  EXPECT_EQ(Size(), glm::vec2(0, 0));
  // Summing frame times of 1/60 s can end just short of 0.25 s, so the first growing frame may
  // come a little later. The limit of three keeps a row that never grows from hanging the test.
  for (int i = 0; i < 3 && Size().x == 0; ++i) W.Step();
  float t = 0;
  float widest = 0;
  int frames = 0;
  while (Fade->IsAnimating() && frames < 100) {
    // Progress runs at 3 per second, 0.05 per frame, so it reaches 1 after 20 frames. The first
    // growing frame has already been drawn when the loop is entered, hence the advance before the
    // comparison.
    t += 3 * kFrame;
    if (t < 1) {
      // Only the width follows the curve. The height is back at 80 from the first growing frame.
      EXPECT_NEAR(Size().x, 300 * Easing::ElasticOutBig(t), 0.05f) << t;
      EXPECT_FLOAT_EQ(Size().y, 80) << t;
    }
    widest = std::max(widest, Size().x);
    W.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 20, 1);  // about a third of a second
  EXPECT_GT(widest, 300);      // it overshoots on the way
  EXPECT_EQ(Size(), glm::vec2(300, 80));
}

TEST_F(FadeInTest, AskedAgainWhileGrowingItStillEndsAtTheOriginalSize) {
  Fade->Animate(0);
  // One frame shrinks the row and the next starts to grow it, so the second request arrives at an
  // in-between width.
  W.Step(2);  // the first growing frame
  ASSERT_LT(Size().x, 300);
  // The second request must put the original size back before it measures the row. Otherwise the
  // half-grown width would become the new target and the row would end too narrow.
  Fade->Animate(0);
  EXPECT_EQ(Size(), glm::vec2(300, 80));
  W.Step(60);
  EXPECT_FALSE(Fade->IsAnimating());
  EXPECT_EQ(Size(), glm::vec2(300, 80));

  // A delay that is not a number counts as none.
  Fade->Animate(std::numeric_limits<float>::quiet_NaN());
  W.Step(30);
  EXPECT_FALSE(Fade->IsAnimating());
  EXPECT_EQ(Size(), glm::vec2(300, 80));
}

// ---- the progress bar ------------------------------------------------------------------------

// An 800-pixel bar across the middle of the screen, with inactive icon templates: the
// player's carries the racer component, the others' is a bare image.
class ProgressBarTest : public ProductUiTest {
 protected:
  ProgressBarTest() {
    engine::RectTransform* rect = Rect(Canvas, "Bar", {800, 40});
    Bar = rect->GetSceneObject().AddComponent<CProgressBar>();
    Bar->PlayerIcon = Icon("PlayerIcon", "player");
    // Only the player's template has the racer component. Since the bar lists its icons as racer
    // components, it has to supply one on each copy of the other template.
    Bar->PlayerIcon->AddComponent<CProgressbarRacer>();
    Bar->EnemyIcon = Icon("EnemyIcon", "enemy");
  }
  engine::SceneObject* Icon(const std::string& name, const std::string& sprite) {
    auto* image = Widget<engine::Image>(Canvas, name);
    image->SetSprite(sprite);
    image->GetSceneObject().SetActive(false);
    return &image->GetSceneObject();
  }
  static std::string Sprite(const engine::Ref<CProgressbarRacer>& icon) {
    return icon->GetComponent<engine::Image>()->GetSprite();
  }

  CProgressBar* Bar = nullptr;
};

TEST_F(ProgressBarTest, PositionsForMoreRacersRebuildTheIconsPlayerFirst) {
  Bar->InitializeProgressBar(2);
  // Keeps references to the first two icons, so their destruction can be checked after the
  // rebuild.
  const auto old_icons = Bar->RacerIcons;
  ASSERT_EQ(old_icons.size(), 2u);

  const std::vector<float> positions = {0.1f, 0.5f, 1.0f};
  // Three positions against two icons make the bar rebuild by itself, without another call to
  // initialize it.
  Bar->SetRacerPositions(positions);
  ASSERT_EQ(Bar->RacerIcons.size(), 3u);
  EXPECT_EQ(Sprite(Bar->RacerIcons[0]), "player");
  EXPECT_EQ(Sprite(Bar->RacerIcons[1]), "enemy");
  EXPECT_EQ(Sprite(Bar->RacerIcons[2]), "enemy");
  for (size_t i = 0; i < positions.size(); ++i) {
    const CProgressbarRacer& icon = *Bar->RacerIcons[i];
    EXPECT_TRUE(icon.GetSceneObject().IsActiveInHierarchy()) << i;
    EXPECT_EQ(icon.GetSceneObject().GetParent(), &Bar->GetSceneObject()) << i;
    // Placed in the call that made it, before its first frame.
    EXPECT_EQ(icon.ThisRect->GetAnchorMin(), glm::vec2(positions[i], 0.5f)) << i;
    // Equal minimum and maximum anchors pin the icon to a point: x is the racer's progress along
    // the bar and y = 0.5 keeps it at half height.
    EXPECT_EQ(icon.ThisRect->GetAnchorMax(), glm::vec2(positions[i], 0.5f)) << i;
  }
  W.Step();
  for (const auto& icon : old_icons) EXPECT_FALSE(icon);

  // The same number of racers moves the icons and keeps them.
  const auto kept = Bar->RacerIcons;
  const float moved[] = {0.2f, 0.6f, 0.9f};
  Bar->SetRacerPositions(moved);
  // Comparing the references shows that these are the same objects, not new icons at new places.
  EXPECT_EQ(Bar->RacerIcons, kept);
  EXPECT_EQ(Bar->RacerIcons[2]->ThisRect->GetAnchorMin(), glm::vec2(0.9f, 0.5f));
}

TEST_F(ProgressBarTest, IconsSitAlongTheBarFromItsLeftEdgeToItsRightEdge) {
  const float positions[] = {0, 0.25f, 1};
  Bar->SetRacerPositions(positions);
  W.Step();
  const glm::vec2 bar_centre =
      engine::RectTransform::Of(Bar->GetSceneObject())->GetScreenPosition();
  // The bar is 800 pixels wide, so its left edge lies 400 to the left of its centre. A position of
  // 0.25 then belongs 200 pixels right of that edge.
  const float left = bar_centre.x - 400;
  for (size_t i = 0; i < 3; ++i) {
    const glm::vec2 at = Bar->RacerIcons[i]->ThisRect->GetScreenPosition();
    EXPECT_NEAR(at.x, left + 800 * positions[i], 1e-3f) << i;
    EXPECT_NEAR(at.y, bar_centre.y, 1e-3f) << i;
  }
}

TEST_F(ProgressBarTest, BadCountsTemplatesAndPositionsAreLoggedAndSkipped) {
  LogCapture log;
  Bar->InitializeProgressBar(-2);
  EXPECT_TRUE(Bar->RacerIcons.empty());
  EXPECT_TRUE(log.Contains("CProgressBar on \"/Canvas/Bar\": field \"RacerIcons\""));

  // Without this template the bar can make the player's icon only. The other two keep empty
  // entries in the list, which holds its length at 3 so that the second call below finds a
  // matching count.
  Bar->EnemyIcon = nullptr;
  const float positions[] = {0.5f, 0.2f, 0.3f};
  Bar->SetRacerPositions(positions);
  Bar->SetRacerPositions(positions);  // the count matches now: no second rebuild
  ASSERT_EQ(Bar->RacerIcons.size(), 3u);
  EXPECT_TRUE(Bar->RacerIcons[0]);
  EXPECT_FALSE(Bar->RacerIcons[1]);
  // One message covers both missing icons and both calls.
  EXPECT_EQ(log.Count("field \"EnemyIcon\""), 1);

  const float not_a_number[] = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
  Bar->SetRacerPositions(not_a_number);
  // A position that is not a number counts as the start of the bar. The two empty entries behind
  // it are passed over in the same call.
  EXPECT_EQ(Bar->RacerIcons[0]->ThisRect->GetAnchorMin(), glm::vec2(0, 0.5f));
  EXPECT_TRUE(log.Contains("position is not a number"));
}

// ---- the scaler, the layout sizing and the canvas assigner --------------------------------

TEST_F(ProductUiTest, ScalerSizesThePanelFromItsParentOnceThenSwitchesOff) {
  struct Case {
    const char* Name;
    float WidthRatio, HeightRatio;
    glm::vec2 Created, Expected;
    bool Logged;
  };
  // The parent is 400 x 600 and -1 leaves a ratio unset. With one ratio the other side follows the
  // panel's own shape: 0.5 x 400 = 200 wide makes a 100 x 50 panel 100 high, and 0.25 x 600 = 150
  // high makes it 300 wide. With both, each side comes straight from the parent.
  const Case cases[] = {
      {"width only", 0.5f, -1, {100, 50}, {200, 100}, false},
      {"height only", -1, 0.25f, {100, 50}, {300, 150}, false},
      {"both", 0.5f, 0.1f, {100, 50}, {200, 60}, false},
      // No aspect ratio from a flat panel: the height stays.
      {"flat panel", 0.5f, -1, {100, 0}, {200, 0}, true},
      {"neither", -1, -1, {100, 50}, {100, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LogCapture log;
    engine::RectTransform* parent = Rect(Canvas, "Parent", {400, 600});
    engine::SceneObject* panel =
        &Rect(&parent->GetSceneObject(), "Panel", c.Created)->GetSceneObject();
    // The ratios have to be in place before the scaler runs, since it sizes the panel once only.
    panel->SetActive(false);
    auto* scaler = panel->AddComponent<CUIScaler>();
    scaler->widthRatio = c.WidthRatio;
    scaler->heightRatio = c.HeightRatio;
    panel->SetActive(true);
    W.Step();
    const glm::vec2 size = engine::RectTransform::Of(*panel)->GetSize();
    EXPECT_NEAR(size.x, c.Expected.x, 1e-3f);
    EXPECT_NEAR(size.y, c.Expected.y, 1e-3f);
    EXPECT_EQ(log.Contains("CUIScaler on \"/Canvas/Parent/Panel\""), c.Logged);
    EXPECT_FALSE(scaler->IsEnabled());
    // It ran once: a later change of the parent leaves the panel alone.
    parent->SetSizeDelta({800, 1200});
    W.Step();
    EXPECT_NEAR(engine::RectTransform::Of(*panel)->GetSize().x, c.Expected.x, 1e-3f);
    // Each case builds its own parent under the same name, so the old one is removed before the
    // next begins.
    W.World.Destroy(&parent->GetSceneObject());
    W.Step();
  }
}

TEST_F(ProductUiTest, VerticalLayoutManagerSumsEveryActiveRectWithSpacingAndPadding) {
  engine::RectTransform* parent = Rect(Canvas, "Parent", {600, 1000});
  engine::SceneObject* list = W.Make("List", &parent->GetSceneObject());
  list->SetActive(false);
  auto* rect = list->AddComponent<engine::RectTransform>();
  // With these anchors a size delta of 0 in x means the full width of the parent, so the manager
  // must change only the y part.
  rect->SetAnchors({0, 0.5f}, {1, 0.5f});  // stretched across the parent
  rect->SetSizeDelta({0, 50});
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  layout->Spacing = 10;
  layout->Padding.Top = 5;
  layout->Padding.Bottom = 15;
  engine::RectTransform* first = Rect(list, "First", {100, 100});
  Rect(&first->GetSceneObject(), "Badge", {20, 20});  // nested rects count too
  Rect(list, "Second", {100, 40});
  Rect(list, "Third", {100, 60});
  // An inactive rect adds neither its height nor a gap: counting it would add 510.
  Rect(list, "Hidden", {100, 500})->GetSceneObject().SetActive(false);
  list->AddComponent<CVerticalLayoutManager>();
  list->SetActive(true);
  W.Step();

  // Five rects: 50 + 100 + 20 + 40 + 60 = 270; + 4 x 10 spacing + 20 padding - own 50.
  EXPECT_EQ(rect->GetSizeDelta(), glm::vec2(0, 280));
  // The width still follows the parent, 600, after the height was rewritten.
  EXPECT_FLOAT_EQ(rect->GetSize().x, 600);

  LogCapture log;
  // Without a layout group on the object there is no spacing or padding to read, and the missing
  // field is logged.
  Rect(Canvas, "Bare", {10, 10})->GetSceneObject().AddComponent<CVerticalLayoutManager>();
  W.Step();
  EXPECT_TRUE(log.Contains("CVerticalLayoutManager on \"/Canvas/Bare\": field \"Layout\""));
}

TEST_F(ProductUiTest, CanvasAssignerMovesItsElementUnderTheHudsCanvasSecondFromTheBack) {
  engine::SceneObject* hud_object = W.Make("Hud");
  // The plain base HUD is enough here; the assigner does not need the product version. The canvas
  // it looks for sits on a child of the HUD.
  hud_object->AddComponent<CGameplayUIBase>();
  engine::SceneObject* overlay = W.Make("Overlay", hud_object);
  overlay->AddComponent<engine::Canvas>();
  W.Make("Back", overlay);
  W.Make("Front", overlay);
  engine::SceneObject* element = &Rect(Canvas, "Banner", {100, 100})->GetSceneObject();
  element->AddComponent<CCanvasAssigner>();
  W.Step();
  EXPECT_EQ(element->GetParent(), overlay);
  // Sibling 0 is drawn first, so index 1 places the banner just in front of "Back" and behind
  // "Front".
  EXPECT_EQ(element->GetSiblingIndex(), 1);

  // The banner goes away together with the HUD, as it now hangs below its canvas. What remains is
  // a world without a HUD, where a new element has to stay under its own parent.
  W.World.Destroy(hud_object);
  W.Step();
  LogCapture log;
  engine::SceneObject* stray = &Rect(Canvas, "Stray", {100, 100})->GetSceneObject();
  stray->AddComponent<CCanvasAssigner>();
  W.Step();
  EXPECT_EQ(stray->GetParent(), Canvas);
  EXPECT_TRUE(log.Contains("CCanvasAssigner on \"/Canvas/Stray\": there is no gameplay HUD"));
}

}  // namespace
}  // namespace entourage
