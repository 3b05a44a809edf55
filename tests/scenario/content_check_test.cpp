// The shipped content loads clean: every scene, prefab and data asset, with every type the
// game registers, every reference resolved and every scene of the build list present. And
// `entourage check-content` fails on a copy of it with each kind of fault the loader sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "main/commands.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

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

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A copy of the shipped content with one edit, checked by the real executable.
class ContentCheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    Copy = fs::temp_directory_path() / ("entourage-check-" + std::to_string(::getpid()));
    fs::remove_all(Copy);
    fs::copy(ENTOURAGE_CONTENT_DIR, Copy, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(Copy); }

  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(Copy / file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " holds no " << from;
    text.replace(at, from.size(), to);
    WriteText(Copy / file, text);
  }

  int Check(std::string& out) const {
    const std::string command = std::string(ENTOURAGE_BINARY_DIR) +
                                "/src/entourage check-content --content '" + Copy.string() +
                                "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path Copy;
};

TEST_F(ContentCheckCommand, TheShippedCopyPassesAndEachFaultFailsWithItsPlace) {
  std::string out;
  ASSERT_EQ(Check(out), 0) << out;
  EXPECT_NE(out.find("check-content: 0 errors"), std::string::npos) << out;

  struct Fault {
    std::string File, From, To;
    std::string Expected;
  };
  const Fault faults[] = {
      // A scene naming a prefab that does not exist: the scene, the object and the field.
      {"scenes/Level03.json", R"("prefab": "LevelCreationArea")", R"("prefab": "NoSuchArea")",
       "scenes/Level03.json: object \"/Level/CreationLevel\": field \"prefab\": prefab "
       "\"NoSuchArea\" cannot be used"},
      // A data asset that only scenes load, with a bad field: counted, not only printed.
      {"assets/RecipeMoneyGuitarBook.json", R"("Money",)", R"(7,)",
       "assets/RecipeMoneyGuitarBook.json: field \"Ingredients[0]\""},
      // A recipe list that leaves a combination of the props' items unmatched.
      {"prefabs/LevelCreationArea.json", R"("asset:RecipeMoneyGuitarWeight",)", "",
       "prefabs/LevelCreationArea.json: object \"/LevelCreationArea/Fuser\": field "
       "\"CFuser.Recipes\": no recipe accepts Money, Guitar, Weight"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.File);
    const std::string original = ReadText(Copy / fault.File);
    Replace(fault.File, fault.From, fault.To);
    std::string failed;
    EXPECT_EQ(Check(failed), 1) << failed;
    EXPECT_NE(failed.find(fault.Expected), std::string::npos) << failed;
    EXPECT_EQ(failed.find("check-content: 0 errors"), std::string::npos) << failed;
    WriteText(Copy / fault.File, original);
  }
}

}  // namespace
}  // namespace entourage
