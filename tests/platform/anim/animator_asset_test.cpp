/*
 * Writes a controller asset and a scene as JSON into a temporary folder, loads the scene through a
 * real World, and checks both sides of a flawed asset: each bad entry is logged with its file and
 * field path, while the remaining entries still play. The receiver type must be registered before
 * the load, because the scene names it by string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/register.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

class Relay : public Component, public AnimationEventReceiver {
  ENGINE_TYPE(Relay)
 public:
  int GotUp = 0;
  void OnAnimationEvent(std::string_view function, std::string_view) override {
    if (function == "Relay") ++GotUp;
  }
};

class ContentFolder {
 public:
  ContentFolder() {
    // The process id keeps test processes running at the same time apart. Two instances within one
    // process would share the folder, and the first one destroyed would delete it for both.
    Path =
        std::filesystem::temp_directory_path() / ("entourage-anim-" + std::to_string(::getpid()));
    for (const char* d : {"scenes", "prefabs", "assets"})
      std::filesystem::create_directories(Path / d);
  }
  ~ContentFolder() { std::filesystem::remove_all(Path); }
  void Write(const std::string& relative, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // World reads it. The subfolder must be one the constructor made, since opening a file creates
    // no directories.
    std::ofstream(Path / relative) << text;
  }
  std::string Dir() const { return Path.string(); }

 private:
  std::filesystem::path Path;
};

TEST(AnimatorAssetTest, ControllerLoadsFromAnAssetFileAndBadEntriesAreReportedWhereTheyAre) {
  RegisterAnimTypes();
  TypeRegistry::Global().Register<Relay>();
  ContentFolder content;
  content.Write("assets/Hero.json", R"({"type": "AnimatorController",
    "Parameters": [{"Name": "Idle", "Kind": "Bool", "Default": 1}, {"Name": "Fail", "Kind": "Bool"},
                   {"Name": "Gender", "Kind": "Int", "Default": 1}],
    "Layers": [{"Name": "Base", "DefaultState": "Idle",
      "States": [{"Name": "Idle", "Length": 2, "Loop": true},
                 {"Name": "Fail", "Length": 0.5, "Events": [{"Time": 1, "Function": "Relay"}]},
                 {"Name": "Broken", "Length": -3}],
      "Transitions": [{"From": "Any", "To": "Fail", "Conditions": [{"Parameter": "Fail", "Mode": "If"}]},
                      {"From": "Fail", "To": "Idel", "HasExitTime": true},
                      {"From": "Fail", "To": "Idle", "HasExitTime": true, "ExitTime": 1},
                      {"From": "Idle", "To": "Fail", "Conditions": [{"Parameter": "Gender", "Mode": "If"}]}]}]})");
  content.Write("scenes/Main.json", R"({"objects": [
    {"name": "Player", "components": [{"type": "Animator", "Controller": "asset:Hero"}, {"type": "Relay"}]},
    {"name": "Ghost", "components": [{"type": "Animator", "Controller": "asset:Nobody"}]}]})");

  // Capture starts ahead of the load, since the messages checked below are logged during it.
  entourage::test::LogCapture log;
  World world(content.Dir());
  InstallAnim(world);
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  EXPECT_TRUE(log.Contains("scenes/Main.json: object \"/Ghost\": field \"Animator.Controller\""));

  Animator* player = world.FindByPath("/Player")->GetComponent<Animator>();
  ASSERT_TRUE(player->Controller);
  EXPECT_EQ(player->GetInteger("Gender"), 1);
  EXPECT_EQ(player->GetCurrentState().Name, "Idle");
  // Indices in reported paths count from zero: "Idel" is in the second transition, hence
  // Transitions[1].
  EXPECT_TRUE(
      log.Contains("assets/Hero.json: field \"Layers[0].Transitions[1].To\": no state \"Idel\""));
  EXPECT_TRUE(log.Contains("assets/Hero.json: field \"Layers[0].States[2].Length\""));
  EXPECT_TRUE(
      log.Contains("assets/Hero.json: field \"Layers[0].Transitions[3].Conditions[0].Mode\""));

  // The loaded machine plays: fall, the end-of-clip event gets the player up, back to idle.
  player->SetBool("Fail", true);
  world.Step();
  EXPECT_EQ(player->GetCurrentState().Name, "Fail");
  // Cleared before the clip ends: the exit to Idle has no condition, so a Fail still set would let
  // the "Any" transition pull the player straight back down.
  player->SetBool("Fail", false);
  // At 60 frames a second this is about 0.67 s, enough to pass the end of the 0.5 s clip once.
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_EQ(world.FindByPath("/Player")->GetComponent<Relay>()->GotUp, 1);
  EXPECT_EQ(player->GetCurrentState().Name, "Idle");
  EXPECT_EQ(player->GetCurrentState().Length, 2);

  // The broken state kept a usable length instead of stalling.
  player->Play("Broken");
  EXPECT_EQ(player->GetCurrentState().Length, 1);
}

}  // namespace
}  // namespace engine
