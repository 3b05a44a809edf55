// The browser entry point. The game runs on the browser's main loop (one frame per animation
// frame, never a blocking loop), drawn into the page's canvas with WebGL 2 by the same window
// front end as the desktop; mouse, touch and keyboard reach its input source through SDL.
// Saved progress lives in the browser's persistent storage: the data folder is an IndexedDB
// file system, loaded before the first frame and synced after every save.
//
// The page's address chooses what runs:
//   (none)              the game, from the start-up scene, with saved progress
//   ?autoplay=N&seed=S  the bot plays N levels (0: the sequence once) on the simulated clock
//                       with a fresh data folder and writes the lines of `entourage autoplay`
//                       into the page's #autoplay-report; #autoplay-stats gets the frame rate
//   ?run=N&seed=S       `entourage run --frames N` on the simulated clock with a fresh data
//                       folder and no input, one frame drawn per browser frame; then it
//                       stops, showing frame N (the browser tests' screenshots)
//   ?autoplay=N&keep=1  the same run in the player's saved progress (kept, as a player's),
//                       reported once it is in the storage
//   ?autoplay=1&followers=K  the bot plays on the canvas's own screen until K followers walk
//                       behind the character, then stops there (the screenshot of play)
//   ?shot=menu|followers the moments the desktop's screenshot tests draw, reached the same way
//                       (idle until the main menu, then 90 idle frames; or the bot until
//                       five followers and 45 frames more), then it stops there
//   ?handover=1         the bot plays until the character walks in the first level, then the
//                       page's touches and mouse steer it (the browser tests' touch drag)
//   ?overlay=1          shows the development overlay
// (The page itself reads ?size=WxH, a canvas of exactly that many pixels, and ?test=NAME,
// which loads the browser tests' driver, web/test_driver.js.)
// The page reads the running game through entourage_probe() (a JSON text).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <glm/geometric.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_base.h"
#include "app/app_state.h"
#include "app/pref_keys.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_report.h"
#include "autoplay/autoplay_run.h"
#include "game/game_setup.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "platform/ui/ui_service.h"
#include "platform/window/window_front_end.h"

namespace entourage {
namespace {

constexpr const char* kPersistentFolder = "/persist";
constexpr const char* kContentFolder = "/content";
// Simulated frames the bot plays between two drawn frames, at most; fewer when they take
// longer than the time slice, so the page stays responsive.
constexpr int kAutoplayFramesPerSlice = 240;
constexpr double kAutoplaySliceMs = 12;

enum class EMode { Play, Run, Autoplay, Handover, Shot };

struct SWebGame {
  EMode Mode = EMode::Play;
  int Levels = 0;
  std::uint64_t Frames = 0;   // Run: the frame to stop at
  int StopAtFollowers = 0;    // Autoplay: stop once this many follow (0: play the levels)
  bool KeepProgress = false;  // Autoplay: in the player's folder (?keep=1), as a player's run
  int PendingStatus = 0;
  bool ShotOfPlay = false;  // Shot: play with followers (else the main menu)
  std::unique_ptr<CAutoplayBot> ShotBot;
  int ShotStage = 0;
  int ShotFrames = 0;
  std::uint64_t Seed = 1;
  bool Overlay = false;

  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::unique_ptr<engine::World> World;        // the player's game (or Run's world)
  engine::ScriptedInput Idle;                  // Run: no input
  std::unique_ptr<CAutoplaySession> Autoplay;  // the bot's run (autoplay, handover)
  std::ostringstream Report;
  bool Started = false;
  bool Finished = false;
  bool HandedOver = false;
  bool PlayerSeen = false;
  glm::vec3 PlayerStart{0, 0, 0};
  double LastMs = 0;
  double StepMs = 0;  // time spent in the bot's simulated frames
  std::uint64_t BotFrames = 0;
  std::uint64_t Drawn = 0;
  std::uint64_t SyncedWrites = 0;
};

SWebGame* Game = nullptr;

int UrlInt(const char* name, int fallback) {
  return EM_ASM_INT(
      {
        var v = new URLSearchParams(window.location.search).get(UTF8ToString($0));
        if (v == null || v == "" || isNaN(parseInt(v, 10))) return $1;
        return parseInt(v, 10);
      },
      name, fallback);
}

bool UrlHas(const char* name) {
  return EM_ASM_INT({ return new URLSearchParams(window.location.search).has(UTF8ToString($0)); },
                    name) != 0;
}

// The page's notices (a failure, storage that will not keep progress).
void Tell(const char* kind, const std::string& text) {
  EM_ASM(
      {
        if (Module.entourageNotice) Module.entourageNotice(UTF8ToString($0), UTF8ToString($1));
      },
      kind, text.c_str());
}

engine::World* ActiveWorld() {
  if (!Game) return nullptr;
  if (Game->Autoplay) return Game->Autoplay->GetWorld();
  return Game->World.get();
}

// Persists the data folder after the game wrote to it. A failure (storage full or refused)
// is said once; the game goes on with what it holds in memory.
void SyncAfterWrites() {
  const std::uint64_t writes = engine::Folders::AtomicWriteCount();
  if (writes == Game->SyncedWrites) return;
  Game->SyncedWrites = writes;
  EM_ASM({ Module.entourageSync(); });
}

void ShowFirstFrame() {
  if (Game->Drawn++ == 0)
    EM_ASM({
      if (Module.entourageFirstFrame) Module.entourageFirstFrame();
    });
}

void WriteReport(int status) {
  const std::string text = Game->Report.str();
  const double fps = Game->StepMs > 0 ? Game->BotFrames * 1000.0 / Game->StepMs : 0;
  char stats[160];
  std::snprintf(stats, sizeof stats, "frames %llu, %.0f simulated frames per second, status %d",
                static_cast<unsigned long long>(Game->BotFrames), fps, status);
  EM_ASM(
      {
        var report = document.getElementById("autoplay-report");
        if (report) report.textContent = UTF8ToString($0);
        var stats = document.getElementById("autoplay-stats");
        if (stats) stats.textContent = UTF8ToString($1);
        if (Module.entourageAutoplayDone)
          Module.entourageAutoplayDone(UTF8ToString($0), UTF8ToString($1));
      },
      text.c_str(), stats);
}

void Draw(engine::World& world) {
  Game->Front->Render(world);
  Game->Front->Present();
  ShowFirstFrame();
}

int FollowerCount() {
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  return level ? level->GetFollowerCount() : 0;
}

void AutoplaySlice() {
  engine::World* world = Game->Autoplay->GetWorld();
  // The bot plays on the headless phone screen of `entourage autoplay`, whatever the canvas
  // is, so the run is the desktop's frame for frame; the canvas shows it scaled.
  const double start = emscripten_get_now();
  bool more = true;
  for (int i = 0; i < kAutoplayFramesPerSlice; ++i) {
    more = Game->Autoplay->Step();
    if (!more) break;
    ++Game->BotFrames;
    if (Game->StopAtFollowers > 0 && FollowerCount() >= Game->StopAtFollowers) break;
    if (emscripten_get_now() - start > kAutoplaySliceMs) break;
  }
  Game->StepMs += emscripten_get_now() - start;
  if (world) Draw(*world);
  if (Game->StopAtFollowers > 0 && FollowerCount() >= Game->StopAtFollowers) {
    Game->Finished = true;
    EM_ASM({
      if (Module.entourageRunDone) Module.entourageRunDone();
    });
    return;
  }
  if (!more) {
    SAutoplayReport report;
    const int status = Game->Autoplay->Finish(report);
    Game->Finished = true;
    if (!Game->KeepProgress) {
      WriteReport(status);
      return;
    }
    // The progress the bot made is the player's: reported once it is in the storage.
    Game->SyncedWrites = engine::Folders::AtomicWriteCount();
    Game->PendingStatus = status;
    EM_ASM({ Module.entourageSync(Module._entourage_report_when_synced); });
  }
}

// The bot plays until the character walks the first level, then the window's input steers.
void HandoverSlice() {
  engine::World* world = Game->Autoplay->GetWorld();
  if (!world) return;
  engine::Screen::Get().SetSize(Game->Front->GetWidth(), Game->Front->GetHeight());
  if (!Game->HandedOver) {
    for (int i = 0; i < kAutoplayFramesPerSlice && !Game->HandedOver; ++i) {
      if (!Game->Autoplay->Step()) break;
      const CAutoplayBot* bot = Game->Autoplay->GetBot();
      const engine::SceneObject* player = world->FindWithTag("Player");
      if (!bot || bot->GetPhase() != EBotPhase::Level || !player) continue;
      // The character is made and walks: the bot has steered it a few steps.
      if (!Game->PlayerSeen) {
        Game->PlayerSeen = true;
        Game->PlayerStart = player->GetPosition();
      }
      if (glm::distance(player->GetPosition(), Game->PlayerStart) > 2.0f) {
        world->GetInput().SetSource(&Game->Front->GetInput());
        Game->HandedOver = true;
      }
    }
  } else {
    world->Step();
  }
  Draw(*world);
  SyncAfterWrites();
}

void RunFrame() {
  engine::World& world = *Game->World;
  engine::Screen::Get().SetSize(Game->Front->GetWidth(), Game->Front->GetHeight());
  if (world.GetTime().GetFrameCount() < Game->Frames && !world.IsQuitRequested()) world.Step();
  Draw(world);
  if (world.GetTime().GetFrameCount() >= Game->Frames || world.IsQuitRequested()) {
    Game->Finished = true;
    EM_ASM({
      if (Module.entourageRunDone) Module.entourageRunDone();
    });
  }
}

// Stages: 0 idle until the main menu is up; then the menu holds 90 frames, or the bot plays
// until five follow and 45 frames more. The frame drawn last is the picture.
void ShotFrame() {
  engine::World& world = *Game->World;
  constexpr int kFramesPerSlice = 60;
  for (int i = 0; i < kFramesPerSlice && Game->ShotStage < 3; ++i) {
    const CAppBase* app = CAppBase::Instance.Get();
    if (Game->ShotStage == 0) {
      if (app && app->GetAppState() == EAppState::MainMenuEntered) {
        Game->ShotStage = 1;
        Game->ShotFrames = 0;
        if (Game->ShotOfPlay) world.GetInput().SetSource(Game->ShotBot.get());
        continue;
      }
      if (++Game->ShotFrames > 120) {
        Tell("failure", "the main menu never came up");
        Game->Finished = true;
        return;
      }
      world.Step();
    } else if (!Game->ShotOfPlay) {
      if (Game->ShotFrames++ >= 90) {
        Game->ShotStage = 3;
        break;
      }
      world.Step();
    } else if (Game->ShotStage == 1) {
      if (FollowerCount() >= 5) {
        Game->ShotStage = 2;
        Game->ShotFrames = 0;
        continue;
      }
      if (++Game->ShotFrames > 3000) {
        Tell("failure", "the bot never gathered five followers");
        Game->Finished = true;
        return;
      }
      world.Step();
    } else {
      if (Game->ShotFrames++ >= 45) {
        world.GetInput().SetSource(&Game->Idle);
        Game->ShotStage = 3;
        break;
      }
      world.Step();
    }
  }
  Draw(world);
  if (Game->ShotStage == 3) {
    Game->Finished = true;
    EM_ASM({
      if (Module.entourageRunDone) Module.entourageRunDone();
    });
  }
}

void PlayFrame() {
  engine::World& world = *Game->World;
  const double now = emscripten_get_now();
  const double delta = Game->LastMs > 0 ? (now - Game->LastMs) / 1000.0 : 0.0;
  Game->LastMs = now;
  engine::Screen::Get().SetSize(Game->Front->GetWidth(), Game->Front->GetHeight());
  world.Step(delta);
  Draw(world);
  SyncAfterWrites();
}

bool Start() {
  engine::WindowOptions options;
  options.ShowOverlay = Game->Overlay;
  // The bot's report run is the headless run, text layout included.
  options.MeasureText = !(Game->Mode == EMode::Autoplay && Game->StopAtFollowers == 0);
  Game->Front = engine::WindowFrontEnd::Open(options);
  if (!Game->Front) {
    Tell("failure", "WebGL 2 did not start in this browser");
    return false;
  }
  if (Game->Mode != EMode::Autoplay || Game->StopAtFollowers > 0)
    engine::Screen::Get().SetSize(Game->Front->GetWidth(), Game->Front->GetHeight());
  if (Game->Mode == EMode::Play || Game->Mode == EMode::Run || Game->Mode == EMode::Shot) {
    const bool play = Game->Mode == EMode::Play;
    if (Game->Mode == EMode::Shot) {
      // As the desktop's screenshot tests: a fresh install whose player switched ads off, so
      // the pictures are of the game, not of an ad banner.
      engine::Prefs prefs("/tmp/run");
      prefs.SetInt(pref_keys::kAdsOff, 1);
      prefs.Save();
    }
    Game->World = std::make_unique<engine::World>(kContentFolder);
    SetUpWorld(*Game->World,
               {kContentFolder, play ? std::string(kPersistentFolder) + "/entourage" : "/tmp/run",
                Game->Seed, play});
    if (play) {
      Game->World->GetTime().SetSource(engine::ClockSource::System);
      Game->World->GetInput().SetSource(&Game->Front->GetInput());
    } else {
      Game->World->GetInput().SetSource(&Game->Idle);
    }
    if (Game->Mode == EMode::Shot)
      Game->ShotBot = std::make_unique<CAutoplayBot>(*Game->World, SBotPolicy{});
    const auto& build = Game->World->GetContent().GetBuildList();
    if (build.empty() || !Game->World->LoadSceneNow(build.front())) {
      Tell("failure", "the content's start-up scene does not load");
      return false;
    }
    return true;
  }
  if (Game->Mode == EMode::Autoplay && Game->StopAtFollowers == 0)
    Game->Front->SetRenderSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  AutoplayOptions autoplay;
  autoplay.Levels = Game->Mode == EMode::Handover ? 1 : Game->Levels;
  autoplay.Seed = Game->Seed;
  autoplay.ContentDir = kContentFolder;
  // A fresh folder outside the persistent storage, as the native run's fresh --data-dir.
  autoplay.DataDir = Game->KeepProgress              ? std::string(kPersistentFolder) + "/entourage"
                     : Game->Mode == EMode::Handover ? std::string(kPersistentFolder) + "/handover"
                                                     : "/tmp/autoplay";
  autoplay.Out = &Game->Report;
  Game->Autoplay = std::make_unique<CAutoplaySession>(autoplay);
  if (!Game->Autoplay->Start()) {
    Tell("failure", "the content's start-up scene does not load");
    return false;
  }
  return true;
}

void Frame() {
  if (!Game->Started) {
    // The persistent folder is read asynchronously before the game starts.
    if (!EM_ASM_INT({ return Module.entourageStorageReady ? 1 : 0; })) return;
    Game->Started = true;
    if (!Start()) {
      emscripten_cancel_main_loop();
      return;
    }
  }
  if (Game->Finished) return;
  switch (Game->Mode) {
    case EMode::Play:
      PlayFrame();
      break;
    case EMode::Run:
      RunFrame();
      break;
    case EMode::Shot:
      ShotFrame();
      break;
    case EMode::Autoplay:
      AutoplaySlice();
      break;
    case EMode::Handover:
      HandoverSlice();
      break;
  }
  engine::World* world = ActiveWorld();
  if (Game->Mode == EMode::Play && world && world->IsQuitRequested()) {
    engine::Prefs::Global().Close();
    SyncAfterWrites();
    Game->Finished = true;
  }
}

}  // namespace
}  // namespace entourage

extern "C" EMSCRIPTEN_KEEPALIVE void entourage_report_when_synced() {
  if (entourage::Game) entourage::WriteReport(entourage::Game->PendingStatus);
}

// What the page (and the browser tests) read of the running game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* entourage_probe() {
  using entourage::Game;
  static std::string text;
  engine::World* world = entourage::ActiveWorld();
  text = "{\"started\":";
  text += Game && Game->Started ? "true" : "false";
  text += ",\"handedOver\":";
  text += Game && Game->HandedOver ? "true" : "false";
  text += ",\"drawn\":" + std::to_string(Game ? Game->Drawn : 0);
  if (world) {
    text += ",\"scene\":\"" + world->GetActiveSceneName() + "\"";
    text += ",\"frame\":" + std::to_string(world->GetTime().GetFrameCount());
    char digest[40];
    std::snprintf(digest, sizeof digest, ",\"digest\":\"%016llx\"",
                  static_cast<unsigned long long>(world->Digest()));
    text += digest;
    const engine::Camera* camera = engine::Camera::Main(*world);
    // A point of the world as [x, y, z] and where it shows on the screen (pixels from the
    // bottom left) as [sx, sy].
    auto point = [&](const char* name, glm::vec3 p) {
      const glm::vec3 on_screen = engine::UiService::ProjectToScreen(*world, p, camera);
      char xyz[160];
      std::snprintf(xyz, sizeof xyz, "%s[%.4f,%.4f,%.4f,%.1f,%.1f]", name, p.x, p.y, p.z,
                    on_screen.x, on_screen.y);
      text += xyz;
    };
    if (const engine::SceneObject* player = world->FindWithTag("Player")) {
      point(",\"player\":", player->GetPosition());
      point(",\"torso\":", player->GetPosition() + glm::vec3(0, 1, 0));
    }
    if (const entourage::CProductSpecificLevelManager* level =
            entourage::CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get()) {
      text += ",\"followers\":[";
      bool first = true;
      for (const auto& follower : level->GetFollowers()) {
        if (!follower.Get()) continue;
        point(first ? "" : ",", follower->GetPosition());
        first = false;
      }
      text += "]";
    }
  }
  text += "}";
  return text.c_str();
}

// The last drawn frame as RGBA rows from the bottom, Game->Front's size; null before one.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* entourage_capture(int* width, int* height) {
  static std::unique_ptr<engine::Texture> frame;
  frame =
      entourage::Game && entourage::Game->Front ? entourage::Game->Front->CaptureFrame() : nullptr;
  if (!frame) return nullptr;
  *width = frame->GetWidth();
  *height = frame->GetHeight();
  return frame->GetRawData().data();
}

int main() {
  using namespace entourage;
  Game = new SWebGame;  // lives as long as the page
  if (UrlHas("autoplay")) {
    Game->Mode = EMode::Autoplay;
    Game->Levels = UrlInt("autoplay", 0);
    Game->StopAtFollowers = UrlInt("followers", 0);
    Game->KeepProgress = UrlInt("keep", 0) != 0;
  } else if (UrlHas("shot")) {
    Game->Mode = EMode::Shot;
    Game->ShotOfPlay =
        EM_ASM_INT({
          return new URLSearchParams(window.location.search).get("shot") == "followers" ? 1 : 0;
        }) != 0;
  } else if (UrlHas("run")) {
    Game->Mode = EMode::Run;
    Game->Frames = static_cast<std::uint64_t>(std::max(1, UrlInt("run", 1)));
  } else if (UrlHas("handover")) {
    Game->Mode = EMode::Handover;
  }
  Game->Seed = static_cast<std::uint64_t>(UrlInt("seed", 1));
  Game->Overlay = UrlInt("overlay", 0) != 0;
  // The data folder on IndexedDB (web/storage.js); the first frame waits until it is read.
  EM_ASM({ Module.entourageMountStorage(UTF8ToString($0)); }, kPersistentFolder);
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
