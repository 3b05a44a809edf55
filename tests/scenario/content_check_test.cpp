// The shipped content loads clean: every scene, prefab and data asset, with every type the
// game registers, every reference resolved and every scene of the build list present.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "main/commands.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace entourage {
namespace {

TEST(ShippedContent, EveryFileLoadsWithoutAnError) {
  engine::World world(ENTOURAGE_CONTENT_DIR);
  RegisterAllTypes();
  std::vector<std::string> errors;
  for (const engine::LoadError& e : world.GetContent().CheckAll()) errors.push_back(e.Format());
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
  EXPECT_GE(world.GetContent().GetBuildList().size(), 15u);
}

TEST(ShippedContent, CheckContentFailsOnAButtonThatCallsAnOperationNobodyOffers) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("entourage-check-ops-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes": ["Menu"]})";
  std::ofstream(dir / "scenes" / "Menu.json") << R"({"objects": [
    {"name": "App", "components": [{"type": "CProductSpecificApp"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "OnClick": [{"Target": "/App", "Operation": "StartPlai"}]}]}]}]})";
  CheckOptions options;
  options.ContentDir = dir.string();
  testing::internal::CaptureStdout();
  const int status = CheckContent(options);
  const std::string out = testing::internal::GetCapturedStdout();
  fs::remove_all(dir);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("scenes/Menu.json: object \"/Canvas/Play\": field "
                     "\"Button.OnClick[0].Operation\": no component of \"/App\" offers "
                     "operation \"StartPlai\""),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace entourage
