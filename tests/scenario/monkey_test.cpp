// A restless player: random taps, drags and held keys (the development shortcuts among them)
// through the real game for several minutes of play. Nothing may crash, no hook may fail,
// and the same seed must give the same game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/ui_finder.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "support/test_world.h"

namespace entourage {
namespace {

using engine::Key;

// One finger and a few keys, each gesture lasting a random number of frames. Some taps go
// to a button on screen, found the way a player finds it, so the levels get played too.
class CMonkey final : public engine::InputSource {
 public:
  CMonkey(engine::World& world, std::uint32_t seed) : World(world), Dice(seed) {}

  void Sample(std::uint64_t, const engine::InputFrame&, engine::InputFrame& out) override {
    if (--FramesLeft <= 0) NextGesture();
    if (Frame.PointerDown) Frame.PointerPosition += Drift;
    out = Frame;
  }

 private:
  void NextGesture() {
    if (Frame.PointerDown) {  // the finger comes up before it goes anywhere else
      Frame.PointerDown = false;
      Frame.Held.reset();
      Drift = {0, 0};
      FramesLeft = 1;
      return;
    }
    const glm::vec2 screen(static_cast<float>(engine::Screen::Get().GetWidth()),
                           static_cast<float>(engine::Screen::Get().GetHeight()));
    Frame.Held.reset();
    Drift = {0, 0};
    const int roll = Uniform(0, 99);
    if (roll < 30) {  // a tap
      Frame.PointerDown = true;
      Frame.PointerPosition = {Real(0, screen.x), Real(0, screen.y)};
      FramesLeft = Uniform(1, 3);
    } else if (roll < 45) {  // a button, when it shows
      static const std::vector<std::string_view> kOperations = {
          "StartPlay",        "OnNextLevelClicked", "OnNextLevelWithWithMultipliedCoinClicked",
          "OnRestartClicked", "PassLevel",          "SetSpecialSceneLoadRequest",
          "Increment",        "Decrement",          "OnInventoryCloseClicked",
          "CloseAd"};
      Shown.clear();
      for (std::string_view operation : kOperations)
        if (const std::optional<glm::vec2> button = FindButton(World, operation))
          Shown.push_back(*button);
      Frame.PointerDown = !Shown.empty();
      if (!Shown.empty())
        Frame.PointerPosition =
            Shown[static_cast<size_t>(Uniform(0, static_cast<int>(Shown.size()) - 1))];
      FramesLeft = 2;
    } else if (roll < 85) {  // a drag, the way the joystick is used
      Frame.PointerDown = true;
      Frame.PointerPosition = {Real(0, screen.x), Real(0, screen.y * 0.8f)};
      Drift = {Real(-6, 6), Real(-6, 6)};
      FramesLeft = Uniform(10, 240);
    } else if (roll < 88) {  // a shortcut
      static const std::vector<std::vector<Key>> kChords = {{Key::Space},
                                                            {Key::LeftShift, Key::S},
                                                            {Key::LeftShift, Key::R},
                                                            {Key::LeftShift, Key::B},
                                                            {Key::LeftShift, Key::Backspace},
                                                            {Key::R, Key::T},
                                                            {Key::LeftShift, Key::C},
                                                            {Key::Y},
                                                            {Key::A, Key::R}};
      Frame.PointerDown = false;
      for (Key key : kChords[static_cast<size_t>(Uniform(0, static_cast<int>(kChords.size()) - 1))])
        Frame.Held.set(static_cast<size_t>(key));
      FramesLeft = Uniform(1, 4);
    } else {  // hands off
      Frame.PointerDown = false;
      FramesLeft = Uniform(1, 90);
    }
  }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Dice); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Dice); }

  engine::World& World;
  std::mt19937 Dice;
  engine::InputFrame Frame;
  std::vector<glm::vec2> Shown;
  glm::vec2 Drift{0, 0};
  int FramesLeft = 0;
};

struct SMonkeyRun {
  std::uint64_t Digest = 0;
  std::vector<std::string> Failures;  // hooks that threw
  std::vector<std::string> Scenes;    // each scene the run went through, in order
};

SMonkeyRun PlayWithMonkey(std::uint32_t seed, int frames) {
  const auto data = std::filesystem::temp_directory_path() /
                    ("entourage-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
  std::filesystem::remove_all(data);
  SMonkeyRun run;
  {
    test::LogCapture log;
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data.string(), seed, false});
    CMonkey monkey(world, seed);
    world.GetInput().SetSource(&monkey);
    EXPECT_TRUE(world.LoadSceneNow(world.GetContent().GetBuildList().front()));
    for (int i = 0; i < frames; ++i) {
      world.Step();

      if (run.Scenes.empty() || run.Scenes.back() != world.GetActiveSceneName())
        run.Scenes.push_back(world.GetActiveSceneName());
    }
    run.Digest = world.Digest();
    world.GetInput().SetSource(nullptr);
    for (const std::string& line : log.Lines)
      if (line.find(" failed: ") != std::string::npos) run.Failures.push_back(line);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
  return run;
}

TEST(Monkey, RandomTouchesAndShortcutsNeverBreakTheGameAndRepeatWithTheSeed) {
  constexpr int kFrames = 12000;  // over three minutes of play
  const SMonkeyRun first = PlayWithMonkey(7, kFrames);
  EXPECT_TRUE(first.Failures.empty()) << testing::PrintToString(first.Failures);
  // The shortcuts alone move it through several scenes.
  EXPECT_GT(first.Scenes.size(), 3u) << testing::PrintToString(first.Scenes);
  const SMonkeyRun again = PlayWithMonkey(7, kFrames);
  EXPECT_EQ(again.Digest, first.Digest);
  EXPECT_EQ(again.Scenes, first.Scenes);
}

}  // namespace
}  // namespace entourage
