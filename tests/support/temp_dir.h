// A fresh, empty folder under the temporary directory for one test: "entourage-<what>-<pid>".
// The process id keeps parallel test programs apart, and every test program removes its own
// folders when its tests are done (support/temp_cleanup).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace entourage::test {

inline std::string FreshTempDir(std::string_view what) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("entourage-" + std::string(what) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace entourage::test
