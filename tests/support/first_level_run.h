#pragma once

// The shipped first level, played from a data folder of its own with the bot at the controls:
// the start of the scenario tests that watch the first level's hints.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/product_gameplay_ui.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace entourage::test {

class FirstLevelRun {
 public:
  // `prepare` may write into the (empty) data folder before the game starts.
  explicit FirstLevelRun(const std::string& tag,
                         const std::function<void(const std::string& data)>& prepare = {})
      : Data(tag, prepare), Game(ENTOURAGE_CONTENT_DIR) {
    SetUpWorld(Game, {ENTOURAGE_CONTENT_DIR, Data.Path.string(), 1, false});
    Player.emplace(Game, SBotPolicy{});
    Game.GetInput().SetSource(&*Player);
    Loaded = Game.LoadSceneNow(Game.GetContent().GetBuildList().front());
  }
  ~FirstLevelRun() { Game.GetInput().SetSource(nullptr); }
  FirstLevelRun(const FirstLevelRun&) = delete;
  FirstLevelRun& operator=(const FirstLevelRun&) = delete;

  static CProductSpecificGamePlayUI* Hud() {
    return CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get();
  }
  // Steps until the creation hint shows (the bot taps to play first); whether it did.
  bool StepUntilCreationHint(int frames = 3000) {
    auto shown = [] { return Hud() && Hud()->Tutorial && Hud()->Tutorial->IsActiveSelf(); };
    for (int frame = 0; frame < frames && !shown(); ++frame) Game.Step();
    return shown();
  }

 private:
  // Made empty before the game and removed after it, once the preferences are closed.
  struct DataFolder {
    std::filesystem::path Path;
    DataFolder(const std::string& tag, const std::function<void(const std::string&)>& prepare)
        : Path(std::filesystem::temp_directory_path() /
               ("entourage-" + tag + "-" + std::to_string(::getpid()))) {
      std::filesystem::remove_all(Path);
      std::filesystem::create_directories(Path);
      if (prepare) prepare(Path.string());
    }
    ~DataFolder() {
      engine::Prefs::Global().Close();
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  };
  DataFolder Data;

 public:
  engine::World Game;
  std::optional<CAutoplayBot> Player;
  bool Loaded = false;
};

}  // namespace entourage::test
