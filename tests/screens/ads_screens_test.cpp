// Pictures of what the player sees of ads and settings, drawn offscreen from the real game:
// the settings panel opened from the main menu, an interstitial with its countdown and then
// its close button, and a rewarded video with its progress bar part way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_base.h"
#include "autoplay/ui_finder.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "services/ads/local_ads_provider.h"
#include "support/offscreen_window.h"
#include "ui/gameplay_ui_base.h"
#include "ui/settings/settings_ui.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// The whole game is driven to a screen by taps and key chords, drawn offscreen and checked by the
// pixels of widgets found by their scene path. SetUp leaves the game on its main menu; a test then
// acts through Input, steps the world and calls Shoot, which fills Frame for Pixel, ColourIn and
// CountIn. These take colours from the last shot but rectangles from the live world, so pixel
// checks belong right after the shot, before another step moves a widget.
glm::vec3 Hex(int rgb) {
  // Red is the high byte: 0x40E070 splits into 64, 224 and 112, about (0.25, 0.88, 0.44).
  return glm::vec3((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) / 255.0f;
}
// Compares channel by channel, and a difference equal to the tolerance already counts as too far.
bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 0.12f) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x < tolerance && d.y < tolerance && d.z < tolerance;
}

class AdsScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Front = test::OpenOffscreenWindow();
    if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
    Data = fs::temp_directory_path() / ("entourage-ads-screens-" + std::to_string(::getpid()));
    fs::remove_all(Data);
    fs::create_directories(Data);
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, Data.string(), 1, false});
    World->GetInput().SetSource(&Input);
    ASSERT_TRUE(World->LoadSceneNow("Startup"));
    // The condition is asked before every step, so the wait ends on the first frame of the menu,
    // and 240 frames without it fail the set-up.
    ASSERT_TRUE(StepUntil(
        [] {
          return CAppBase::Instance &&
                 CAppBase::Instance->GetAppState() == EAppState::MainMenuEntered;
        },
        240));
    Step(90);  // the banner has come
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no world was made.
    if (World) World->GetInput().SetSource(nullptr);
    World.reset();
    Front.reset();
    engine::Prefs::Global().Close();
    fs::remove_all(Data);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World->Step();
  }
  // Asked once more after the last step, so a condition met exactly at the limit still counts, and
  // a limit of 0 only asks.
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) World->Step();
    return done();
  }
  // Pressed for two frames and released for one. The release has been stepped on return, so its
  // effect can be checked at once.
  void Tap(glm::vec2 at) {
    Input.SetPointer(true, at);
    Step(2);
    Input.SetPointer(false, at);
    Step();
  }
  // `hold` goes down a frame earlier, so the game sees `press` arrive while the other key is
  // already held. Both are up again on return, ready for the next chord.
  void Chord(engine::Key hold, engine::Key press) {
    Input.SetKey(hold, true);
    Step();
    Input.SetKey(press, true);
    Step();
    Input.SetKey(press, false);
    Input.SetKey(hold, false);
    Step();
  }
  // A failed ASSERT leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
  // otherwise they would go on to read a null Frame.
  void Shoot(const std::string& name) {
    Front->Render(*World);
    ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/" + name + ".png"));
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
  }
  // A missing object fails the test, while a hidden one quietly gives a default rectangle.
  engine::UiRect RectOf(const char* path) const {
    const engine::SceneObject* object = World->FindByPath(path);
    EXPECT_NE(object, nullptr) << path;
    if (!object || !object->IsActiveInHierarchy()) return {};
    return engine::RectTransform::Of(*object)->GetScreenRect();
  }
  // Needs a Shoot before it. Points outside the frame read the nearest edge pixel.
  glm::vec3 Pixel(glm::vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, Frame->GetWidth() - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, Frame->GetHeight() - 1);
    return glm::vec3(Frame->GetPixel(x, y));
  }
  // The fractions run from the rectangle's Min corner: with Min.x 50 and a width of 200, an fx of
  // 0.1 reads column 70.
  glm::vec3 ColourIn(const char* path, float fx, float fy) const {
    const engine::UiRect r = RectOf(path);
    return Pixel({r.Min.x + r.Width() * fx, r.Min.y + r.Height() * fy});
  }
  // How many pixels of the widget at `path` are near `colour`.
  int CountIn(const char* path, glm::vec3 colour, float tolerance = 0.12f) const {
    const engine::UiRect r = RectOf(path);
    int n = 0;
    // The added half aims at the pixel's middle, and Pixel cuts it off again, so each step reads
    // exactly column x and row y.
    for (int y = std::max(0, static_cast<int>(r.Min.y)); y < static_cast<int>(r.Max.y); ++y)
      for (int x = std::max(0, static_cast<int>(r.Min.x)); x < static_cast<int>(r.Max.x); ++x)
        n += Near(Pixel({x + 0.5f, y + 0.5f}), colour, tolerance) ? 1 : 0;
    return n;
  }
  // Looked up anew on each call, so no pointer outlives the world of a test.
  static const CLocalAdsProvider* Ads() {
    return engine::World::Current()->FindObjectOfType<CLocalAdsProvider>();
  }

  std::unique_ptr<engine::WindowFrontEnd> Front;
  fs::path Data;
  std::unique_ptr<engine::World> World;
  engine::ScriptedInput Input;
  std::unique_ptr<engine::Texture> Frame;
};

TEST_F(AdsScreensTest, TheSettingsPanelOpensFromTheMainMenuWithItsSwitchesOn) {
  const std::optional<glm::vec2> gear = FindButton(*World, "ShowHideSettingsUI");
  ASSERT_TRUE(gear) << "no settings button on the main menu";
  Tap(*gear);
  Step(60);  // slid in
  ASSERT_NE(CSettingsUI::Instance.Get(), nullptr);
  ASSERT_TRUE(CSettingsUI::Instance->SettingsUI->IsActiveInHierarchy());
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_settings"));
  // The narrow tolerance matters: 0xF2 is about 0.949, so pure white at 1.0 falls just outside
  // 0.05 and is not counted as banner.
  EXPECT_GT(CountIn("/Ads/Banner", Hex(0xF2F2F2), 0.05f), 5000) << "the banner is up";
  EXPECT_TRUE(Near(ColourIn("/App/Settings/Panel/Card", 0.5f, 0.03f), Hex(0x1C2A3A), 0.08f));
  for (const char* check :
       {"/App/Settings/Panel/Card/Sound/Box/Check", "/App/Settings/Panel/Card/Vibration/Box/Check",
        "/App/Settings/Panel/Card/Ads/Box/Check"})
    EXPECT_GT(CountIn(check, Hex(0x40E070)), 1000) << check << " is on";
  // The unticked switch shows that the green comes from the tick and not from the box around it.
  EXPECT_LT(CountIn("/App/Settings/Panel/Card/Rate/Box", Hex(0x40E070)), 50) << "rate is off";
  EXPECT_GT(CountIn("/App/Settings/Panel/Card/Title", Hex(0xFFFFFF), 0.1f), 300);  // "SETTINGS"
  EXPECT_EQ(CSettingsUI::Instance->SoundButtonText->GetText(), "Sound On");

  // Sound off: at once, on screen, and stored.
  Tap(RectOf("/App/Settings/Panel/Card/Sound").Center());
  // No step in between: the label has to change within the three frames of the tap itself.
  EXPECT_EQ(CSettingsUI::Instance->SoundButtonText->GetText(), "Sound Off");
  EXPECT_EQ(engine::Prefs::Global().GetInt("SoundFx", -1), 0);
}

TEST_F(AdsScreensTest, AnInterstitialCountsDownThenOffersItsClose) {
  Chord(engine::Key::A, engine::Key::I);
  Step(5);
  ASSERT_TRUE(Ads()->IsFullScreenAdShown());
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_interstitial"));
  EXPECT_TRUE(Near(ColourIn("/Ads/InterstitialCard", 0.05f, 0.5f), Hex(0x141C30), 0.06f));
  EXPECT_GT(CountIn("/Ads/InterstitialCard/Headline", Hex(0xFFD040)), 1000);
  EXPECT_GT(CountIn("/Ads/InterstitialCard/Countdown", Hex(0xFFFFFF), 0.1f), 100);  // "3"
  // While the countdown runs there is no close button to be found, so the player cannot leave
  // early.
  EXPECT_FALSE(FindButton(*World, "CloseAd"));
  EXPECT_FALSE(FindButton(*World, "StartPlay")) << "the card covers the menu";
  // Long enough for the countdown to run out; the button missing above has to be there now.
  Step(190);
  const std::optional<glm::vec2> close = FindButton(*World, "CloseAd");
  ASSERT_TRUE(close);
  Tap(*close);
  Step(2);
  EXPECT_FALSE(Ads()->IsFullScreenAdShown());
}

TEST_F(AdsScreensTest, ARewardedVideoShowsHowMuchIsWatched) {
  Chord(engine::Key::A, engine::Key::R);
  Step(150);  // about half of the video
  ASSERT_TRUE(Ads()->IsFullScreenAdShown());
  ASSERT_NO_FATAL_FAILURE(Shoot("screen_rewarded"));
  EXPECT_TRUE(Near(ColourIn("/Ads/RewardedCard", 0.05f, 0.5f), Hex(0x2A1440), 0.06f));
  const glm::vec3 gold = Hex(0xFFD040);
  // One sample near each end only asks for a fill between 10% and 90%, so the check does not hang
  // on the exact frame of the shot.
  EXPECT_TRUE(Near(ColourIn("/Ads/RewardedCard/Progress", 0.1f, 0.5f), gold));
  EXPECT_FALSE(Near(ColourIn("/Ads/RewardedCard/Progress", 0.9f, 0.5f), gold));
  EXPECT_GT(CountIn("/Ads/RewardedCard/Status", Hex(0xFFFFFF), 0.1f), 200);
  EXPECT_LT(CountIn("/Ads/Banner", Hex(0xF2F2F2), 0.05f), 100) << "the card covers the banner";
}

}  // namespace
}  // namespace entourage
