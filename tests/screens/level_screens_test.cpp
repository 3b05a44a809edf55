// The real game as a player sees it, drawn offscreen: the content's start-up scene loads the
// first level, the autoplay bot plays it, and at each moment a player would remember (the
// main menu, the creation area, the crowd trailing the character, the finish line-up, the win
// and the fail screens) the frame is written as a PNG into the build folder and checked at a
// few regions: HUD widgets through their screen rects, world objects through the camera.
// The fail screen comes from the first countdown level, reached as a returning player whose
// stored progress points at it, who makes a character and then lets the clock run out.
//
// The simulated clock and the fixed seed make every frame the same from run to run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/pref_keys.h"
#include "app/scene_config_entry.h"
#include "app/scene_manager_base.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/screen_probe.h"
#include "game/game_setup.h"
#include "gameplay/character_so.h"
#include "gameplay/combinable_item.h"
#include "gameplay/fuser.h"
#include "gameplay/pickable_coin.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/window_front_end.h"
#include "screens/hud_layout.h"
#include "support/gl_leak_options.h"
#include "support/offscreen_window.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

glm::vec3 Hex(int rgb) {
  return glm::vec3((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) / 255.0f;
}

// Each item's colour: the prop that carries it and the body of the look it leads (the
// content's levels are built with the same colours for both).
glm::vec3 ItemColour(EItemType item) {
  static const std::array<glm::vec3, kItemTypeCount> colours = {Hex(0xE5B73B), Hex(0x9B59B6),
                                                                Hex(0x2E86DE), Hex(0xE74C3C)};
  return colours[static_cast<size_t>(item)];
}

const glm::vec3 kPlateColour = Hex(0xFFF8E1);

bool Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 0.12f) {
  const glm::vec3 d = glm::abs(actual - expected);
  return d.x < tolerance && d.y < tolerance && d.z < tolerance;
}

// The world painter lights a flat colour by a factor between 0.45 (turned from the light) and
// 1: a pixel is a shade of `base` when some such factor brings `base` close to it.
bool IsShadeOf(glm::vec3 pixel, glm::vec3 base, float tolerance = 0.08f) {
  const float k = std::clamp(glm::dot(pixel, base) / glm::dot(base, base), 0.4f, 1.05f);
  return Near(pixel, base * k, tolerance);
}

std::string Describe(glm::vec3 c) {
  return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b);
}

// The first level with a countdown.
constexpr const char* kCountdownLevel = "Level07";

class LevelScreensTest : public ::testing::Test {
 protected:
  // The window's size in pixels.
  virtual glm::ivec2 WindowSize() const { return {540, 960}; }

  void SetUp() override {
    Front = test::OpenOffscreenWindow(WindowSize().x, WindowSize().y);
    if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
    DataDir =
        fs::temp_directory_path() / ("entourage-screens-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    FreshData();
  }
  void TearDown() override {
    Close();
    Front.reset();
    engine::Screen::Get().Reset();
    std::error_code ignored;
    fs::remove_all(DataDir, ignored);
  }

  // A fresh install whose player has switched ads off: these pictures are of the HUD, and an
  // interstitial would cover the result screens the hands-off player leaves up.
  void FreshData() {
    fs::remove_all(DataDir);
    fs::create_directories(DataDir);
    engine::Prefs prefs(DataDir.string());
    prefs.SetInt(pref_keys::kAdsOff, 1);
    ASSERT_TRUE(prefs.Save());
  }
  // The game is stopped: the world goes, the store is written and let go.
  void Close() {
    if (World) World->GetInput().SetSource(nullptr);
    World.reset();
    Bot.reset();
    engine::Prefs::Global().Close();
  }

  // The position of `scene` in the level sequence, read from the running game's scene manager.
  static int SequencePosition(const std::string& scene) {
    const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
    for (int i = 1; scenes && i < scenes->RegularSceneCount; ++i)
      if (const CSceneConfigEntry* entry = scenes->GetSortedEntry(i);
          entry && entry->SceneName == scene)
        return i;
    return -1;
  }
  // A returning player: the stored progress says which level of the sequence comes next and
  // that every level before it was played.
  void StoreProgress(int position) {
    engine::Prefs prefs(DataDir.string());
    prefs.SetInt(pref_keys::kCurrentSceneInd, position);
    prefs.SetInt(pref_keys::kLastSceneInd, position);
    prefs.SetInt(pref_keys::kTotalUniqueLevelPlayed, position - 1);
    ASSERT_TRUE(prefs.Save());
  }

  // The game as the executable starts it: the build list's first scene, which loads the level.
  void Launch() {
    Close();
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, DataDir.string(), 1, false});
    Bot = std::make_unique<CAutoplayBot>(*World, SBotPolicy{});
    HoldStill();
    ASSERT_TRUE(World->LoadSceneNow(World->GetContent().GetBuildList().front()));
    ASSERT_TRUE(
        StepUntil([] { return App() && App()->GetAppState() == EAppState::MainMenuEntered; }, 120))
        << "the main menu never came up";
  }

  void HandToBot() { World->GetInput().SetSource(Bot.get()); }
  void HoldStill() { World->GetInput().SetSource(&Idle); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World->Step();
  }
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) World->Step();
    return done();
  }

  static CAppBase* App() { return CAppBase::Instance.Get(); }
  static CGameplayUIBase* Hud() { return CGameplayUIBase::Instance.Get(); }
  static CProductSpecificLevelManager* Level() {
    return CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  }
  static bool PanelShown(const engine::Ref<engine::SceneObject>& panel) {
    return panel && panel->IsActiveInHierarchy();
  }

  // Draws the frame, writes it as `name`.png into the build folder and keeps it for checks.
  void Shoot(const std::string& name) {
    Front->Render(*World);
    ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/" + name + ".png"));
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
  }

  glm::vec3 Pixel(int x, int y) const {
    x = std::clamp(x, 0, Frame->GetWidth() - 1);
    y = std::clamp(y, 0, Frame->GetHeight() - 1);
    return glm::vec3(Frame->GetPixel(x, y));
  }
  glm::vec3 Pixel(glm::vec2 p) const { return Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

  // Where a world point shows, or none when the camera does not see it.
  std::optional<glm::vec2> OnScreen(glm::vec3 point) const { return WorldToScreen(*World, point); }

  // Whether some pixel within `radius` of `at` passes `match`: the rasteriser may move an
  // edge by a pixel or two.
  bool AnyNear(glm::vec2 at, int radius, const std::function<bool(glm::vec3)>& match) const {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (match(Pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy))) return true;
    return false;
  }

  engine::SceneObject* Widget(const std::string& path) const {
    return Hud() ? Hud()->GetSceneObject().Find(path) : nullptr;
  }
  engine::UiRect RectOf(const std::string& path) const {
    engine::SceneObject* widget = Widget(path);
    EXPECT_NE(widget, nullptr) << path;
    return widget ? engine::RectTransform::Of(*widget)->GetScreenRect() : engine::UiRect{};
  }
  // The colour at a fraction of a widget's screen rect (0, 0 = its bottom left).
  glm::vec3 ColourIn(const std::string& path, float fx, float fy) const {
    const engine::UiRect r = RectOf(path);
    return Pixel(glm::vec2(r.Min.x + r.Width() * fx, r.Min.y + r.Height() * fy));
  }
  int Count(const engine::UiRect& r, const std::function<bool(glm::vec3)>& match,
            const std::vector<engine::UiRect>& except = {}) const {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.Min.x)),
              x1 = std::min(Frame->GetWidth(), static_cast<int>(r.Max.x));
    const int y0 = std::max(0, static_cast<int>(r.Min.y)),
              y1 = std::min(Frame->GetHeight(), static_cast<int>(r.Max.y));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        if (std::any_of(except.begin(), except.end(),
                        [&](const engine::UiRect& e) { return e.Contains(p); }))
          continue;
        n += match(Pixel(x, y)) ? 1 : 0;
      }
    return n;
  }
  // The mean position of the pixels in `r` that pass `match`; none when no pixel does.
  std::optional<glm::vec2> Centroid(const engine::UiRect& r,
                                    const std::function<bool(glm::vec3)>& match) const {
    glm::vec2 sum{0, 0};
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.Min.y)); y < static_cast<int>(r.Max.y); ++y)
      for (int x = std::max(0, static_cast<int>(r.Min.x)); x < static_cast<int>(r.Max.x); ++x)
        if (match(Pixel(x, y))) {
          sum += glm::vec2(x + 0.5f, y + 0.5f);
          ++n;
        }
    if (n == 0) return std::nullopt;
    return sum / static_cast<float>(n);
  }
  int CountIn(const std::string& path, glm::vec3 colour, float tolerance = 0.12f) const {
    return Count(RectOf(path), [&](glm::vec3 c) { return Near(c, colour, tolerance); });
  }
  // Pixels of a result card's own face (its widgets and their rounded edges left out) far
  // from the colour of its left margin. The card lets a little of the level through, never
  // enough to come near this tolerance: whatever is drawn on top of the card shows up here.
  int CountOverCard(const std::string& card) const {
    std::vector<engine::UiRect> widgets;
    engine::SceneObject* object = Widget(card);
    if (!object) {
      ADD_FAILURE() << "no " << card;
      return 0;
    }
    for (size_t i = 0; i < object->GetChildCount(); ++i)
      if (const engine::RectTransform* rect = engine::RectTransform::Of(*object->GetChild(i))) {
        const engine::UiRect r = rect->GetScreenRect();
        widgets.push_back({r.Min - glm::vec2(2), r.Max + glm::vec2(2)});
      }
    const engine::UiRect r = RectOf(card);
    const glm::vec3 face = Pixel(glm::vec2(r.Min.x + 8, r.Center().y));
    return Count(
        r, [&](glm::vec3 c) { return !Near(c, face, 0.25f); }, widgets);
  }

  // The colour of the character's body: its look, from the recipe it was made with.
  static glm::vec3 BodyColour(const CPlayerController& player) {
    const CRecipeSO* recipe = player.GetCRecipe();
    const CCharacterSO* look = recipe ? recipe->GetCharacterData() : nullptr;
    return ItemColour(look ? look->GetDominantType() : EItemType::Money);
  }

  // From the menu, the bot plays until `done`; then the hands come off the phone.
  void PlayUntil(const std::function<bool()>& done, int limit, const char* what) {
    HandToBot();
    const bool reached = StepUntil(done, limit);
    HoldStill();
    ASSERT_TRUE(reached) << "never reached: " << what;
  }

  // Level01 played until the crowd behind the character has caught up with it.
  void PlayToAFollowingCrowd() {
    ASSERT_NO_FATAL_FAILURE(PlayUntil([] { return Level() && Level()->GetFollowerCount() >= 5; },
                                      3000, "five followers"));
    HandToBot();
    Step(45);
    HoldStill();
  }

  std::unique_ptr<engine::WindowFrontEnd> Front;
  fs::path DataDir;
  std::unique_ptr<engine::World> World;
  std::unique_ptr<CAutoplayBot> Bot;
  engine::ScriptedInput Idle;
  std::unique_ptr<engine::Texture> Frame;
};

TEST_F(LevelScreensTest, TheMainMenuShowsTheTitleTheCoinTotalAndThePlayButton) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  Step(90);  // the total has counted up, the camera has settled on the creation area
  ASSERT_EQ(World->GetActiveSceneName(), "Level01");
  EXPECT_EQ(Hud()->GetVisiblePanel(), EHudPanel::MainMenu);
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_main_menu"));
  EXPECT_GT(CountIn("MainMenu/Title", {1, 1, 1}, 0.1f), 1500);  // "ENTOURAGE"
  EXPECT_TRUE(Near(ColourIn("MainMenu/PlayButton", 0.06f, 0.5f), Hex(0xF08020)));
  EXPECT_TRUE(Near(ColourIn("MainMenu/PlayButton", 0.94f, 0.5f), Hex(0xF08020)));
  EXPECT_GT(CountIn("MainMenu/PlayButton/Label", {1, 1, 1}, 0.1f), 300);  // "PLAY"
  EXPECT_TRUE(Near(ColourIn("MainMenu/TotalCoins/Icon", 0.5f, 0.5f), Hex(0xFFC820)));
}

TEST_F(LevelScreensTest, TheCreationAreaShowsThePropsAndTheStationsSlots) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  // The bot taps play, then its first prop; the item flies into the first slot.
  ASSERT_NO_FATAL_FAILURE(
      PlayUntil([] { return CFuser::Instance && CFuser::Instance->GetIngredients().size() == 1; },
                600, "an item in the fusing station"));
  Step(40);
  CFuser* fuser = CFuser::Instance.Get();
  ASSERT_EQ(fuser->GetIngredients().size(), 1u);
  ASSERT_EQ(fuser->Slots.size(), 3u);
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_creation"));

  // Every prop still on the bench shows in its item's colour.
  int props = 0;
  for (const CCombinableItem* item : World->FindObjectsOfType<CCombinableItem>()) {
    const engine::SceneObject& prop = item->GetSceneObject();
    const std::optional<glm::vec2> at = OnScreen(prop.GetPosition());
    if (!at) continue;
    ++props;
    const glm::vec3 colour = ItemColour(item->GetItemId());
    EXPECT_TRUE(AnyNear(*at, 2, [&](glm::vec3 c) { return IsShadeOf(c, colour); }))
        << prop.GetPath() << " shows " << Describe(Pixel(*at));
  }
  EXPECT_GE(props, 4) << "three props on the bench and the one in the first slot";

  // The guitar reads as a guitar, not a box: its neck rises from the body, and beside the neck,
  // where a box's upper corners would be, the bench shows.
  // The neck and its fret board are dark wood, unlike the body's colour and the bench.
  const glm::vec3 guitar = ItemColour(EItemType::Guitar);
  const auto neck_wood = [&](glm::vec3 c) {
    return c.r + c.g + c.b < 1.2f && c.b < c.r + 0.05f && !IsShadeOf(c, guitar);
  };
  for (const CCombinableItem* item : World->FindObjectsOfType<CCombinableItem>()) {
    if (item->GetItemId() != EItemType::Guitar) continue;
    const glm::mat4 body = item->GetSceneObject().GetLocalToWorld();
    auto at = [&](float x, float y) { return OnScreen(glm::vec3(body * glm::vec4(x, y, 0, 1))); };
    const std::optional<glm::vec2> neck = at(0, 1.14f);
    ASSERT_TRUE(neck);
    EXPECT_TRUE(AnyNear(*neck, 1, neck_wood)) << "the neck shows " << Describe(Pixel(*neck));
    for (const float side : {-0.45f, 0.45f}) {
      const std::optional<glm::vec2> beside = at(side, 1.14f);
      ASSERT_TRUE(beside);
      const glm::vec3 c = Pixel(*beside);
      EXPECT_FALSE(IsShadeOf(c, guitar) || neck_wood(c)) << "beside the neck: " << Describe(c);
    }
  }

  // The first slot holds the tapped item; the other two are empty plates.
  const glm::vec3 placed = ItemColour(fuser->GetIngredients().front());
  const std::optional<glm::vec2> first = OnScreen(fuser->Slots[0]->GetPosition());
  ASSERT_TRUE(first);
  EXPECT_TRUE(AnyNear(*first, 2, [&](glm::vec3 c) { return IsShadeOf(c, placed); }))
      << Describe(Pixel(*first));
  for (size_t i = 1; i < fuser->Slots.size(); ++i) {
    // The plate lies under the slot, on the workbench.
    const std::optional<glm::vec2> plate =
        OnScreen(fuser->Slots[i]->GetPosition() - glm::vec3(0, 0.43f, 0));
    ASSERT_TRUE(plate);
    EXPECT_TRUE(AnyNear(*plate, 2, [](glm::vec3 c) { return IsShadeOf(c, kPlateColour, 0.06f); }))
        << "slot " << i << " shows " << Describe(Pixel(*plate));
  }
  EXPECT_EQ(Hud()->GetVisiblePanel(), EHudPanel::GamePlay);
}

TEST_F(LevelScreensTest, PlayShowsTheCrowdTrailingTheCharacter) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(PlayToAFollowingCrowd());
  const CPlayerController* player = Level()->GetPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_play_followers"));

  const glm::vec3 body = BodyColour(*player);
  const glm::vec3 at = player->GetSceneObject().GetPosition();
  const std::optional<glm::vec2> torso = OnScreen(at + glm::vec3(0, 1, 0));
  const std::optional<glm::vec2> feet = OnScreen(at);
  ASSERT_TRUE(torso && feet);
  EXPECT_TRUE(AnyNear(*torso, 3, [&](glm::vec3 c) { return IsShadeOf(c, body); }))
      << Describe(Pixel(*torso));

  // A soft shadow darkens the road beside the character's feet.
  const glm::vec3 road = Hex(0xFCE4EC);
  const auto shaded_road = [&](glm::vec3 c) {
    const float k = glm::dot(c, road) / glm::dot(road, road);
    return k > 0.3f && k < 0.85f && Near(c, road * k, 0.06f);
  };
  bool shadow = false;
  for (const float side : {-0.85f, 0.85f})
    if (const std::optional<glm::vec2> beside = OnScreen(at + glm::vec3(side, 0.02f, 0)))
      shadow = shadow || AnyNear(*beside, 2, shaded_road);
  EXPECT_TRUE(shadow) << "no shadow beside the character's feet";

  // The followers wear the character's look and walk behind it, nearer the camera: below its
  // feet on the screen. The character's own body is left out of the count.
  const float width = static_cast<float>(Frame->GetWidth());
  const engine::UiRect behind{{0, 0}, {width, feet->y - 4}};
  const int crowd = Count(behind, [&](glm::vec3 c) { return IsShadeOf(c, body); });
  EXPECT_GT(crowd, 5000) << "pixels of the followers' look behind the character";
  // Ahead of the character nobody wears it yet: the rest of the crowd stands in grey. The
  // coins on the road ahead are gold too and are left out.
  const engine::UiRect ahead{{0, torso->y + 60}, {width, torso->y + 260}};
  std::vector<engine::UiRect> coins;
  for (const CPickableCoin* coin : World->FindObjectsOfType<CPickableCoin>())
    if (coin->GetSceneObject().IsActiveInHierarchy())
      if (const std::optional<glm::vec2> c = OnScreen(coin->GetSceneObject().GetPosition()))
        coins.push_back({*c - glm::vec2(40, 40), *c + glm::vec2(40, 40)});
  EXPECT_LT(Count(
                ahead, [&](glm::vec3 c) { return IsShadeOf(c, body); }, coins),
            200);

  EXPECT_GT(CountIn("GamePlay/TopBar/LevelText", {1, 1, 1}, 0.1f), 150);  // "LV. 1"
  EXPECT_TRUE(Near(ColourIn("GamePlay/RetryButton", 0.06f, 0.5f), Hex(0x3A6FD8)));
}

TEST_F(LevelScreensTest, TheFinishLinesTheFollowersUpAndTheWinScreenFollows) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(
      PlayUntil([] { return Level() && Level()->CanPlayerSlide; }, 6000, "the finish line-up"));
  ASSERT_FALSE(Level()->IsSlideStarted());
  const std::vector<engine::Ref<engine::SceneObject>> followers = Level()->GetFollowers();
  ASSERT_GE(followers.size(), 5u);
  const glm::vec3 body = BodyColour(*Level()->GetPlayer());
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_lineup"));

  // Each follower stands in the row, with nobody beside it: a row, not a crowd. The nearest
  // five are large enough on the screen to check one by one.
  for (size_t i = 0; i < 5; ++i) {
    const glm::vec3 stands = followers[i]->GetPosition();
    const std::optional<glm::vec2> torso = OnScreen(stands + glm::vec3(0, 0.9f, 0));
    ASSERT_TRUE(torso) << "follower " << i << " is off the screen";
    EXPECT_TRUE(AnyNear(*torso, 2, [&](glm::vec3 c) { return IsShadeOf(c, body); }))
        << "follower " << i << " shows " << Describe(Pixel(*torso));
    for (const float side : {-2.2f, 2.2f}) {
      const std::optional<glm::vec2> beside = OnScreen(stands + glm::vec3(side, 0, 0));
      ASSERT_TRUE(beside);
      EXPECT_FALSE(IsShadeOf(Pixel(*beside), body))
          << "beside follower " << i << ": " << Describe(Pixel(*beside));
    }
  }

  // The glide, then the win screen; the hands stay off so its buttons wait.
  ASSERT_TRUE(StepUntil([] { return Hud() && PanelShown(Hud()->PanalGameEndWithSuccess); }, 600));
  Step(60);  // the card has bounced in
  EXPECT_TRUE(App()->GetGameManager()->GetIsLevelWin());
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_win"));
  EXPECT_GT(CountIn("Success/Card/Result", Hex(0x70FF90), 0.15f), 800);  // "Completed"
  // The first level pays: its win screen never reads "COINS 0".
  const engine::Text* coins = Widget("Success/Card/Coins")->GetComponent<engine::Text>();
  ASSERT_NE(coins, nullptr);
  EXPECT_NE(coins->GetText(), "0");
  EXPECT_GT(App()->GetGameManager()->GetCoinCollected(), 0);
  EXPECT_TRUE(Near(ColourIn("Success/Card/NextButton", 0.06f, 0.5f), Hex(0x30B050)));
  EXPECT_TRUE(Near(ColourIn("Success/Card/MultiplyButton", 0.06f, 0.5f), Hex(0xF08020)));
  EXPECT_TRUE(Near(ColourIn("Success/Card/SpecialButton", 0.06f, 0.5f), Hex(0x8050D0)));
  EXPECT_GT(CountIn("Success/Card/NextButton/Label", {1, 1, 1}, 0.1f), 250);  // "NEXT"
  // "Win 3X" over the multiplied coins: both lines centred on the button.
  const engine::UiRect multiply = RectOf("Success/Card/MultiplyButton/Label");
  const auto white = [](glm::vec3 c) { return Near(c, {1, 1, 1}, 0.1f); };
  for (const float from : {0.0f, 0.5f}) {
    const float y0 = multiply.Min.y + multiply.Height() * from;
    const std::optional<glm::vec2> line =
        Centroid({{multiply.Min.x, y0}, {multiply.Max.x, y0 + multiply.Height() * 0.5f}}, white);
    ASSERT_TRUE(line) << "no text in that half of the multiply button";
    EXPECT_NEAR(line->x, multiply.Center().x, 6) << (from == 0 ? "the coins" : "\"Win 3X\"");
  }
  // Nothing of the level (the follower count over the character, the signs) covers the card.
  EXPECT_LT(CountOverCard("Success/Card"), 20);
}

TEST_F(LevelScreensTest, ACountdownThatRunsOutShowsTheFailScreen) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  const int position = SequencePosition(kCountdownLevel);
  ASSERT_GT(position, 0) << kCountdownLevel << " is not in the sequence";
  Close();
  FreshData();
  ASSERT_NO_FATAL_FAILURE(StoreProgress(position));
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(World->GetActiveSceneName(), kCountdownLevel);
  // The bot makes its character; then the player puts the phone down and the clock runs.
  ASSERT_NO_FATAL_FAILURE(PlayUntil(
      [] { return Level() && !Level()->Hide && Level()->GetPlayer(); }, 1200, "the play area"));
  ASSERT_TRUE(StepUntil([] { return Hud() && PanelShown(Hud()->PanalGameEndWithFail); }, 60 * 200));
  Step(60);
  EXPECT_TRUE(App()->GetGameManager()->GetIsLevelFailed());
  EXPECT_EQ(Level()->GetFollowerCount(), 0);
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_fail"));
  EXPECT_GT(CountIn("Fail/Card/Result", Hex(0xFF7070), 0.15f), 500);  // "Failed"
  EXPECT_TRUE(Near(ColourIn("Fail/Card/RetryButton", 0.06f, 0.5f), Hex(0x3A6FD8)));
  EXPECT_GT(CountIn("Fail/Card/RetryButton/Label", {1, 1, 1}, 0.1f), 300);  // "RETRY"
  // A first fail offers no skip: the grey button shows after successive fails only.
  EXPECT_LT(Count(RectOf("Fail/Card"), [](glm::vec3 c) { return Near(c, Hex(0x707070), 0.06f); }),
            50);
  // Nothing of the level (the start marker painted on the road, the signs) covers the card.
  EXPECT_LT(CountOverCard("Fail/Card"), 20);
}

TEST_F(LevelScreensTest, TheSameSeedDrawsTheSameFrames) {
  std::vector<glm::vec4> first;
  for (int run = 0; run < 2; ++run) {
    if (run > 0) {
      Close();
      FreshData();
    }
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(PlayToAFollowingCrowd());
    Front->Render(*World);
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
    if (run == 0) first = Frame->GetPixels();
  }
  const std::vector<glm::vec4> second = Frame->GetPixels();
  ASSERT_EQ(first.size(), second.size());
  size_t differing = 0;
  for (size_t i = 0; i < first.size(); ++i) differing += first[i] != second[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

// Every shipped screen, at the phone's shape and in a smaller window: no visible text, button
// or labelled panel of the HUD covers another (a text inside its own button or card aside),
// no text spills out of its rect, and no sign of the level covers the HUD.
class HudLayoutTest : public LevelScreensTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  glm::ivec2 WindowSize() const override { return GetParam(); }

  void Check(const std::string& screen) {
    const glm::ivec2 size = WindowSize();
    ASSERT_NO_FATAL_FAILURE(
        Shoot("layout_" + std::to_string(size.x) + "x" + std::to_string(size.y) + "_" + screen));
    const std::vector<std::string> offenders = test::FindHudOverlaps(*World, size.x, size.y);
    std::string lines;
    for (const std::string& o : offenders) lines += "\n  " + o;
    EXPECT_TRUE(offenders.empty()) << screen << " at " << size.x << " x " << size.y << ":" << lines;
  }
};

TEST_P(HudLayoutTest, NoTextOrButtonCoversAnotherOnAnyScreen) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  Step(90);
  ASSERT_NO_FATAL_FAILURE(Check("main_menu"));

  ASSERT_NO_FATAL_FAILURE(
      PlayUntil([] { return CFuser::Instance && CFuser::Instance->GetIngredients().size() == 1; },
                600, "an item in the fusing station"));
  Step(40);
  ASSERT_NO_FATAL_FAILURE(Check("creation"));

  ASSERT_NO_FATAL_FAILURE(PlayToAFollowingCrowd());
  ASSERT_NO_FATAL_FAILURE(Check("play_followers"));

  ASSERT_NO_FATAL_FAILURE(
      PlayUntil([] { return Level() && Level()->CanPlayerSlide; }, 6000, "the finish line-up"));
  ASSERT_NO_FATAL_FAILURE(Check("lineup"));

  ASSERT_TRUE(StepUntil([] { return Hud() && PanelShown(Hud()->PanalGameEndWithSuccess); }, 600));
  Step(60);
  ASSERT_NO_FATAL_FAILURE(Check("win"));

  // The win screen's special button leads to the special scene, whose long name is the top
  // bar's banner.
  const glm::vec2 special = RectOf("Success/Card/SpecialButton").Center();
  Idle.SetPointer(true, special);
  Step();
  Idle.SetPointer(false, special);
  ASSERT_TRUE(StepUntil(
      [&] {
        return World->GetActiveSceneName() == "Special01" && App() &&
               App()->GetAppState() == EAppState::MainMenuEntered;
      },
      600))
      << "the special button did not lead to the special scene's menu";
  ASSERT_NO_FATAL_FAILURE(
      PlayUntil([] { return Level() && !Level()->Hide && Level()->GetPlayer(); }, 1200,
                "the special scene's play area"));
  Step(30);
  ASSERT_NO_FATAL_FAILURE(Check("special_play"));

  const int position = SequencePosition(kCountdownLevel);
  ASSERT_GT(position, 0);
  Close();
  FreshData();
  ASSERT_NO_FATAL_FAILURE(StoreProgress(position));
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_NO_FATAL_FAILURE(PlayUntil(
      [] { return Level() && !Level()->Hide && Level()->GetPlayer(); }, 1200, "the play area"));
  ASSERT_TRUE(StepUntil([] { return Hud() && PanelShown(Hud()->PanalGameEndWithFail); }, 60 * 200));
  Step(60);
  ASSERT_NO_FATAL_FAILURE(Check("fail"));
}

INSTANTIATE_TEST_SUITE_P(Windows, HudLayoutTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(360, 640)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace entourage
