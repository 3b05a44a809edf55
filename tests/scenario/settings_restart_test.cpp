// The settings switches survive a restart of the real executable: a recorded player opens the
// settings panel from the main menu and switches sound and vibration off in one run of
// `entourage run`; the store holds the choice, and the next launch starts silent and still.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_base.h"
#include "app/app_flow_partners.h"
#include "autoplay/ui_finder.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "services/feedback/vibration_manager.h"
#include "ui/settings/settings_ui.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// The fixture runs the game in two ways: in this process, stepping a world, and as a child process
// through the shell. A probe run finds where the widgets are and writes the finger's path to a
// replay file. The child plays that file on the `data` directory, and a second launch in this
// process reads back what the child stored there. Probe and replay must match frame for frame, so
// Tap and Idle write one line per step and the test adds the lines for the menu wait. The
// preferences are shared by the whole process, so they are closed before the next launch.
constexpr int kMenuFrame = 240;  // the main menu is up well before

class SettingsRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart. The probe gets its own directory, because
    // it switches the settings off too and would otherwise hand the child a store that is already
    // changed.
    Dir = fs::temp_directory_path() / ("entourage-settings-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "data");
    fs::create_directories(Dir / "probe");
  }
  void TearDown() override {
    // From user to files: the world goes first, then the store is closed, and only then are the
    // files deleted.
    World.reset();
    engine::Prefs::Global().Close();
    fs::remove_all(Dir);
  }

  // Returns standard output only. A command that fails shows up as missing text, so callers search
  // the result for what they expect.
  std::string Entourage(const std::string& arguments) const {
    const std::string command =
        std::string(ENTOURAGE_BINARY_DIR) + "/src/entourage " + arguments + " 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n = 0;
    // The last read is usually short, so n bytes are appended and not the whole buffer.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
  }

  // The game up to its main menu on `data`, driven by `input`.
  bool Launch(const fs::path& data) {
    // The new world would be built before the assignment destroyed an old one, so the test resets
    // World ahead of its second launch.
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, data.string(), 1, false});
    World->GetInput().SetSource(&Input);
    if (!World->LoadSceneNow("Startup")) return false;
    // A fixed count, not a stop at the menu: the replay has to be padded with exactly as many
    // frames.
    for (int i = 0; i < kMenuFrame; ++i) World->Step();
    return CAppBase::Instance && CAppBase::Instance->GetAppState() == EAppState::MainMenuEntered;
  }
  glm::vec2 CentreOf(const char* path) const {
    const engine::SceneObject* object = World->FindByPath(path);
    EXPECT_NE(object, nullptr) << path;
    return object ? engine::RectTransform::Of(*object)->GetScreenRect().Center() : glm::vec2{};
  }
  // Four frames: pressed on 0 and 1, released on 2 and 3. The live input and the recorded line get
  // the same state.
  void Tap(glm::vec2 at, std::ofstream* replay) {
    engine::InputFrame frame;
    frame.PointerPosition = at;
    for (int i = 0; i < 4; ++i) {
      frame.PointerDown = i < 2;
      Input.SetPointer(frame.PointerDown, at);
      World->Step();
      if (replay) *replay << engine::FormatInputFrame(frame) << '\n';
    }
  }
  void Idle(int frames, std::ofstream* replay) {
    for (int i = 0; i < frames; ++i) {
      World->Step();
      if (replay) *replay << engine::FormatInputFrame(engine::InputFrame{}) << '\n';
    }
  }

  fs::path Dir;
  std::unique_ptr<engine::World> World;
  // The world keeps a pointer to this, and TearDown destroys the world while the member is still
  // alive.
  engine::ScriptedInput Input;
};

TEST_F(SettingsRestartTest, SoundAndVibrationSwitchedOffStayOffAfterARestart) {
  // Where the player's finger goes, found on a probe run of the same game, and written down.
  const fs::path replay_path = Dir / "settings.replay";
  {
    // The block's end closes the stream, so the whole replay is on disk before the child opens it.
    std::ofstream replay(replay_path);
    ASSERT_TRUE(Launch(Dir / "probe"));
    // Launch has already stepped these frames without writing them, so the first tap lands on the
    // same frame in the child.
    for (int i = 0; i < kMenuFrame; ++i) replay << engine::FormatInputFrame({}) << '\n';
    const std::optional<glm::vec2> gear = FindButton(*World, "ShowHideSettingsUI");
    ASSERT_TRUE(gear);
    Tap(*gear, &replay);
    Idle(60, &replay);
    ASSERT_TRUE(CSettingsUI::Instance->SettingsUI->IsActiveInHierarchy());
    Tap(CentreOf("/App/Settings/Panel/Card/Sound"), &replay);
    Idle(5, &replay);
    Tap(CentreOf("/App/Settings/Panel/Card/Vibration"), &replay);
    Idle(30, &replay);
    // The default of -1 tells a key that was never stored from a stored 0.
    ASSERT_EQ(engine::Prefs::Global().GetInt("SoundFx", -1), 0) << "the probe switched it";
    World.reset();
    engine::Prefs::Global().Close();
  }

  const std::string data = "--data-dir '" + (Dir / "data").string() + "'";
  // The replay has 240 + 4 + 60 + 4 + 5 + 4 + 30 = 347 lines, so 420 frames play all of it and run
  // on for 73 more.
  const std::string run =
      Entourage("run --headless --frames 420 --replay '" + replay_path.string() + "' " + data);
  EXPECT_NE(run.find("digest: "), std::string::npos) << run;
  // The two keys have opposite senses: sound is off at 0, vibration is off at 1.
  EXPECT_NE(Entourage("prefs " + data + " get SoundFx").find("SoundFx\tint\t0"), std::string::npos);
  EXPECT_NE(Entourage("prefs " + data + " get VibrationOff").find("VibrationOff\tint\t1"),
            std::string::npos);

  // The next launch: silent, still, and the panel shows both switches off.
  ASSERT_TRUE(Launch(Dir / "data"));
  const IGlobalAudioPause* audio = World->GetService<IGlobalAudioPause>();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->IsGlobalAudioPaused());
  ASSERT_NE(CVibrationManager::Instance.Get(), nullptr);
  EXPECT_TRUE(CVibrationManager::Instance->VibrationOff);
  EXPECT_FALSE(CSettingsUI::Instance->SoundToggleButton->GetIsOn());
  EXPECT_FALSE(CSettingsUI::Instance->VibrationToggleButton->GetIsOn());
  EXPECT_EQ(CSettingsUI::Instance->SoundButtonText->GetText(), "Sound Off");
  EXPECT_EQ(CSettingsUI::Instance->VibrationButtonText->GetText(), "Vibrations Off");
}

}  // namespace
}  // namespace entourage
