// The staged-progress showcase (StagedProgress): START makes three stage segments and shows
// levels 7 and 8, NEXT STAGE fills the current segment and finishes its stage, RATE plays the
// background and three stars one after another, as a level's buttons would drive them.
#include "ui/staged_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vector_relational.hpp>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Drives the stage bar and the star rating through clicks or direct calls, then steps a known
// number of frames and reads back indices, fill amounts and star counts. Open loads the scene,
// runs one frame and fetches the two components, so it comes before any other helper. It leaves
// the screen size to the caller: most tests set it themselves, while the rendering test opens an
// offscreen window first. Timing matters throughout, since fills and stars advance with simulated
// time and a signal is taken only when a frame runs.
class StagedProgressTest : public testing::Test {
 protected:
  void Open() {
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data, 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("StagedProgress"));
    World.Step();
    Progress = World.FindByPath("/Progress")->GetComponent<CStagedProgressUI>();
    Stars = World.FindByPath("/Ui/Stars")->GetComponent<CStarRatingUI>();
    ASSERT_TRUE(Progress && Stars);
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) World.Step();
  }
  void Click(const std::string& path) {
    const engine::SceneObject* button = World.FindByPath(path);
    ASSERT_TRUE(button) << path;
    const glm::vec2 at = engine::RectTransform::Of(*button)->GetScreenRect().Center();
    // Down and up take one frame each, so two frames have already passed when Click returns.
    Finger.SetPointer(true, at);
    World.Step();
    Finger.SetPointer(false, at);
    World.Step();
  }
  float Fill(int stage) const {
    const CStagedUIItem* item = Progress->StageItems[static_cast<size_t>(stage)].Get();
    // Returns -1 when the segment or its filling image is missing, so that case cannot be mistaken
    // for an empty fill of 0.
    return item && item->FillingImage ? item->FillingImage->GetFillAmount() : -1;
  }
  void TearDown() override {
    World.GetInput().SetSource(nullptr);
    // The prefs are closed before the data directory handed to the world is deleted.
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  std::string Data = test::FreshTempDir("showcase-stages");
  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  CStagedProgressUI* Progress = nullptr;
  CStarRatingUI* Stars = nullptr;
};

TEST_F(StagedProgressTest, ButtonsBuildTheStagesFinishThemAndRateWithStars) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  EXPECT_EQ(Progress->CurrentStageState, EStageState::WaitForStageCount);
  Click("/Ui/StartButton");
  Steps(2);
  ASSERT_EQ(Progress->StageItems.size(), 3u);
  EXPECT_EQ(Progress->CurrentStageState, EStageState::StageProcessing);
  for (int i = 0; i < 3; ++i) {
    const CStagedUIItem* item = Progress->StageItems[static_cast<size_t>(i)].Get();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetComponent<engine::Image>()->GetColor(), item->InCompletedColor);
    EXPECT_EQ(item->GetSceneObject().GetComponentInChildren<engine::Text>()->GetText(),
              "Stage " + std::to_string(i + 1));
  }
  EXPECT_EQ(World.FindByPath("/Ui/Current")->GetComponent<engine::Text>()->GetText(), "7");
  EXPECT_EQ(World.FindByPath("/Ui/Next")->GetComponent<engine::Text>()->GetText(), "8");

  // Each stage: its segment fills in about half a second, never in one jump.
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    Click("/Ui/NextStageButton");
    // With the two frames of the click this is the third, early enough to catch the fill on its
    // way: above 0 but still under a half.
    World.Step();
    EXPECT_EQ(Progress->CurrentStageIndex, stage + 1);
    EXPECT_GT(Fill(stage), 0);
    EXPECT_LT(Fill(stage), 0.5f);
    // Half a second at 60 frames a second, which must complete the fill.
    Steps(30);
    EXPECT_FLOAT_EQ(Fill(stage), 1);
    // The last stage has no successor; Fill(3) would index past the three segments.
    if (stage < 2) {
      EXPECT_FLOAT_EQ(Fill(stage + 1), 0);
      EXPECT_EQ(Progress->CurrentStageState, EStageState::StageProcessing);
    }
  }
  EXPECT_EQ(Progress->CurrentStageState, EStageState::AllStageCompleted);

  // Stars: the background after 0.75 s, then one star every half second from 2.75 s.
  Click("/Ui/RateButton");
  EXPECT_FALSE(Stars->IsEnabled()) << "it took the rating and switched itself off";
  // Read after the click has run its frames, so the times below are measured from just after the
  // rating was taken.
  const double start = World.GetTime().GetTime();
  // Times count from start and do not add up: until(1.0) after until(0.6) runs only 0.4 s more.
  auto until = [&](double seconds) {
    while (World.GetTime().GetTime() - start < seconds) World.Step();
  };
  until(0.6);
  EXPECT_FALSE(Stars->IsBackgroundPlayed());
  until(1.0);
  EXPECT_TRUE(Stars->IsBackgroundPlayed());
  EXPECT_EQ(Stars->GetStarsPlayed(), 0);
  // Stars are due at 2.75, 3.25 and 3.75 s, so the checks at 3.0, 3.5 and 5 s each fall clear of a
  // change and find one, two and three.
  until(3.0);
  EXPECT_EQ(Stars->GetStarsPlayed(), 1);
  until(3.5);
  EXPECT_EQ(Stars->GetStarsPlayed(), 2);
  until(5);
  EXPECT_EQ(Stars->GetStarsPlayed(), 3);
}

TEST_F(StagedProgressTest, ASecondSignalBeforeTheFirstIsTakenIsLostAndBadIndicesAreIgnored) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  Progress->SetStageCount(3);
  Steps(3);
  Progress->SetIsStageFinish(true);
  Progress->SetIsStageFinish(true);  // one bit: the same signal
  Steps(3);
  // Two signals before a frame move the index from 0 to 1 only, not to 2.
  EXPECT_EQ(Progress->CurrentStageIndex, 1);
  // With three stages the valid indices are 0 to 2, so -1 and 3 lie just outside on each side.
  // Only the third call takes effect, and its 50 percent becomes a fill of 0.5.
  Progress->SetProgressPercents(-1, 50);
  Progress->SetProgressPercents(3, 50);
  Progress->SetProgressPercents(1, 50);
  Steps(40);
  EXPECT_FLOAT_EQ(Fill(1), 0.5f);
  // Still empty, which shows that index 3 was dropped and not clamped to the last stage.
  EXPECT_FLOAT_EQ(Fill(2), 0);
  // Five stars asked of three star clips play three; none plays only the background.
  for (auto [rating, played] : {std::pair{5, 3}, std::pair{0, 0}}) {
    Stars->PlayStarRating(rating, true);
    // Six seconds outlast the third star. The second round then has to bring the star count back
    // from 3 to 0.
    Steps(60 * 6);
    EXPECT_TRUE(Stars->IsBackgroundPlayed());
    EXPECT_EQ(Stars->GetStarsPlayed(), played);
  }
}

// The designer's Test trigger, ticked through the operation table as a tool or a scene button
// would: it clears itself, switches the (self-disabled) rating back on and plays TestRating,
// clamped to the three stars; unticking plays nothing.
TEST_F(StagedProgressTest, TickingTestPlaysTheTestRatingAndClearsTheTick) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  struct Case {
    bool Tick;
    int TestRating;
    bool Plays;
    int Stars;
  };
  // A rating of 5 must be cut to the three stars there are, and 0 still plays the background. The
  // unticked case carries a rating of 3 so that playing it by mistake would show.
  for (const Case& c : {Case{true, 5, true, 3}, Case{true, 0, true, 0}, Case{true, 2, true, 2},
                        Case{false, 3, false, 0}}) {
    SCOPED_TRACE(std::string(c.Tick ? "ticked" : "unticked") + ", rating " +
                 std::to_string(c.TestRating));
    while (Stars->IsEnabled()) World.Step();  // any rating pending from the scene is taken
    // At 60 frames a second this is more than six seconds, so no star of an earlier rating can
    // start during the case.
    Steps(400);                               // and its stars are over
    Stars->TestRating = c.TestRating;
    ASSERT_TRUE(engine::CallOperation(*Stars, "SetTest", {c.Tick}));
    EXPECT_FALSE(Stars->Test);
    // Checked before any frame runs: the tick itself switches the component on. The next frame
    // takes the rating and switches it off again.
    EXPECT_EQ(Stars->IsEnabled(), c.Plays);
    World.Step();
    EXPECT_FALSE(Stars->IsEnabled());
    const double start = World.GetTime().GetTime();
    while (World.GetTime().GetTime() - start < 5) World.Step();
    if (c.Plays) {
      EXPECT_TRUE(Stars->IsBackgroundPlayed());
      EXPECT_EQ(Stars->GetStarsPlayed(), c.Stars);
    } else {
      // An unticked call must not leave a rating waiting in the shared static value, where a later
      // frame could pick it up.
      EXPECT_EQ(CStarRatingUI::Rating, -1) << "nothing pending";
    }
  }
}

TEST_F(StagedProgressTest, TheScreenShowsTheFilledStagesAndTheStars) {
  // The window comes before the scene, and without an OpenGL context the test is skipped, not
  // failed.
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  Open();
  Click("/Ui/StartButton");
  Steps(2);
  Click("/Ui/NextStageButton");
  // NEXT STAGE was clicked once, so stage 1 is finished and stage 2 is still empty, which gives
  // one segment of each colour to sample.
  Click("/Ui/RateButton");
  // Five seconds cover the last star at 3.75 s, so all three are on screen when the frame is
  // drawn.
  Steps(60 * 5);
  front->Render(World);
  ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/staged_progress.png"));
  std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
  ASSERT_TRUE(frame);
  auto centre = [&](const std::string& path) {
    const glm::vec2 c =
        engine::RectTransform::Of(*World.FindByPath(path))->GetScreenRect().Center();
    // Uses the widget's screen position directly as a pixel position, so the captured frame and
    // the UI rectangles have to share one size and origin.
    return glm::vec3(frame->GetPixel(static_cast<int>(c.x), static_cast<int>(c.y)));
  };
  auto near = [](glm::vec3 a, glm::vec3 b) {
    // Each channel may differ by less than 0.1, about 25 steps of 255, and one channel out of
    // range is enough to fail.
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(0.1f)));
  };
  EXPECT_TRUE(near(centre("/Ui/Row/Stage1/Fill"), {0x30 / 255.0f, 0xB0 / 255.0f, 0x50 / 255.0f}))
      << "the finished stage is green";
  EXPECT_TRUE(near(centre("/Ui/Row/Stage2"), {0.5f, 0.5f, 0.5f})) << "the next one is grey";
  for (const char* star : {"/Ui/Stars/Star1", "/Ui/Stars/Star2", "/Ui/Stars/Star3"})
    EXPECT_TRUE(near(centre(star), {1, 0xC8 / 255.0f, 0x20 / 255.0f})) << star;
}

}  // namespace
}  // namespace entourage
