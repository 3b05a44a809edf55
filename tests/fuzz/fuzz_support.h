// Shared by the fuzz targets: a scratch content and data folder per process, a quiet log, and
// the check that stops a run when a property fails. Each target is one LLVMFuzzerTestOneInput;
// libFuzzer drives it under tools/fuzz, and replay_main.cpp runs it over the corpus in the test
// suite.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine/log.h"

namespace entourage::fuzz {

// A folder of this process under the temporary directory, with the content sub-folders,
// removed at exit.
struct SScratch {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("entourage-fuzz-" + std::to_string(::getpid()));
  SScratch() {
    for (const char* sub : {"scenes", "prefabs", "assets", "data"})
      std::filesystem::create_directories(Path / sub);
  }
  ~SScratch() {
    std::error_code error;
    std::filesystem::remove_all(Path, error);
  }
};

inline const std::filesystem::path& ScratchDir() {
  static const SScratch scratch;
  return scratch.Path;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bad input is logged by design; a fuzz run would drown in it.
inline void QuietLog() {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {}, true);
    return true;
  }();
  (void)quiet;
}

// A property of the reader does not hold: say which and stop, so the input is kept.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property failed: %s\n", property);
  std::abort();
}

inline std::string_view Bytes(const std::uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace entourage::fuzz
