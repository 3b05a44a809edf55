// The preference file. A damaged file is set aside byte for byte and the store starts empty;
// an accepted one saves and reloads to the same keys, kinds and values.
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/storage/prefs.h"

namespace {

using entourage::fuzz::Require;

// The float is held as bits so that comparison is exact: a NaN equals itself, and 0 and -0 differ.
struct SEntry {
  std::string Key;
  engine::PrefKind Kind;
  std::int32_t Int;
  std::uint32_t FloatBits;
  std::string Text;
  bool operator==(const SEntry&) const = default;
};

// Every getter is called for each key whatever its kind, so answers for the wrong kind must
// survive a reload too. Key order also counts, as the lists are compared in sequence.
std::vector<SEntry> Snapshot(const engine::Prefs& prefs) {
  std::vector<SEntry> entries;
  for (const std::string& key : prefs.Keys())
    entries.push_back({key, prefs.GetKind(key), prefs.GetInt(key),
                       std::bit_cast<std::uint32_t>(prefs.GetFloat(key)), prefs.GetString(key)});
  return entries;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  QuietLog();
  namespace fs = std::filesystem;
  const fs::path folder = ScratchDir() / "data";
  // A damaged copy or store left by the previous input would otherwise be mistaken for this one's
  // result.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string bytes(Bytes(data, size));
  WriteBytes(folder / "prefs.json", bytes);

  engine::Prefs prefs(folder.string());
  // The file was written just above, so its absence means the constructor set it aside.
  if (!fs::exists(folder / "prefs.json")) {
    Require(ReadAll(folder / "prefs.json.damaged") == bytes, "a damaged file is set aside intact");
    Require(prefs.Keys().empty(), "a damaged file gives the defaults");
    return 0;
  }
  // Taken before saving, so a Save that changed the values in memory could not hide it.
  const std::vector<SEntry> before = Snapshot(prefs);
  Require(prefs.Save(), "an accepted store saves");
  const engine::Prefs again(folder.string());
  Require(fs::exists(folder / "prefs.json"), "a saved store is never set aside");
  Require(Snapshot(again) == before, "a saved store reloads to the same keys, kinds and values");
  return 0;
}
