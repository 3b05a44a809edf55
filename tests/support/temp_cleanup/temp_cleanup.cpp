// Linked into every test program: when its tests are done, the program removes the temporary
// folders it made. Test folders are named "entourage-<what>-<pid>..." (the process id keeps
// parallel test programs apart), so this program's own are found by its id and nothing else
// is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

bool IsOwnFolder(const std::string& name, const std::string& pid) {
  if (name.rfind("entourage-", 0) != 0) return false;
  for (size_t at = name.find(pid); at != std::string::npos; at = name.find(pid, at + 1)) {
    const size_t end = at + pid.size();
    const bool starts = at > 0 && name[at - 1] == '-';
    const bool ends = end == name.size() || name[end] == '-';
    if (starts && ends) return true;
  }
  return false;
}

class RemoveTemporaryFolders : public ::testing::Environment {
 public:
  void TearDown() override {
    namespace fs = std::filesystem;
    const std::string pid = std::to_string(::getpid());
    std::error_code error;
    std::vector<fs::path> own;
    for (fs::directory_iterator it(fs::temp_directory_path(error), error), end; !error && it != end;
         it.increment(error))
      if (IsOwnFolder(it->path().filename().string(), pid)) own.push_back(it->path());
    for (const fs::path& path : own) {
      std::error_code ignored;
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(path, ignored);
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kRemoveTemporaryFolders =
    ::testing::AddGlobalTestEnvironment(new RemoveTemporaryFolders);

}  // namespace
