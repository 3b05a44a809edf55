// Shared by the scene-sequence and persistent-data tests: a scratch data folder the
// preference store is bound to, a scratch content folder, and "app runs": a fresh world per
// run over the same data folder, as the game sees successive launches.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "app/register_persistence.h"
#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "support/test_world.h"

namespace entourage::test {

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* what) {
    std::string pattern = std::string("/tmp/entourage-") + what + "-XXXXXX";
    if (const char* made = ::mkdtemp(pattern.data())) Path = made;
    EXPECT_FALSE(Path.empty()) << "mkdtemp failed";
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(Path, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string operator/(std::string_view name) const { return Path + "/" + std::string(name); }
  void Write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path path = *this / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(std::string_view relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string Path;
};

// Binds the game's folders and preference store to scratch folders for one test.
class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAppPersistenceTypes();
    CTime::StartUpTime = 0;
    engine::Folders::Global().SetDataFolder(Data.Path);
    engine::Folders::Global().SetPackageFolder(Content.Path);
    engine::Prefs::Global().Load(Data.Path);
  }
  void TearDown() override {
    engine::Prefs::Global().Close();
    engine::Log::SetEnabled(true);
  }

  // What the next launch reads: the store as it is on disk.
  void Relaunch() { engine::Prefs::Global().Load(Data.Path); }

  ScratchFolder Data{"data"};
  ScratchFolder Content{"content"};
};

}  // namespace entourage::test
