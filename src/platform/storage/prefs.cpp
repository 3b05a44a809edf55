#include "platform/storage/prefs.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/json_parse.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";
constexpr std::string_view kTextTag = "text";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<std::int32_t> ReadInt(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
  }
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

std::optional<float> ReadFloat(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (std::abs(number) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(number);
}

Json WriteFloat(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // Widening is exact, and the file keeps every digit a double needs, so the value reads back
  // bit for bit.
  return static_cast<double>(value);
}

bool SameValue(const Prefs::Value& a, const Prefs::Value& b) {
  if (a.index() != b.index()) return false;
  // Bitwise, so that storing NaN again is not a change and -0 replacing 0 is one.
  if (const float* x = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::optional<Prefs::Value> ParseEntry(const Json& entry, std::string& reason) {
  if (!entry.is_object() || entry.size() != 1) {
    reason = "expected an object with exactly one of \"int\", \"float\", \"text\"";
    return std::nullopt;
  }
  const auto item = entry.begin();
  const std::string& tag = item.key();
  const Json& raw = item.value();
  if (tag == kIntTag) {
    if (auto number = ReadInt(raw)) return *number;
    reason = "the \"int\" value is not a 32-bit integer";
  } else if (tag == kFloatTag) {
    if (auto number = ReadFloat(raw)) return *number;
    reason = "the \"float\" value is not a float";
  } else if (tag == kTextTag) {
    if (raw.is_string()) return raw.get<std::string>();
    reason = "the \"text\" value is not a string";
  } else {
    reason = "unknown kind " + Quoted(tag);
  }
  return std::nullopt;
}

std::string FloatText(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string AsideName(const std::string& path) {
  const std::string base = path + ".damaged";
  std::string candidate = base;
  for (int suffix = 1; std::filesystem::exists(candidate); ++suffix) {
    candidate = base + "." + std::to_string(suffix);
  }
  return candidate;
}

}  // namespace

Prefs& Prefs::Global() {
  static Prefs& prefs = []() -> Prefs& {
    // Touching the log first makes it outlive the store, whose destructor may report a
    // failed save during exit.
    Log::IsEnabled();
    static Prefs store;
    store.Load(Folders::Global().GetDataFolder());
    return store;
  }();
  return prefs;
}

Prefs::~Prefs() {
  if (Dirty && !FilePath.empty()) Save();
}

void Prefs::Load(const std::string& folder) {
  Close();
  Entries.clear();
  // No folder (no HOME, no XDG_DATA_HOME, no --data-dir): kept in memory, never in the
  // current folder.
  if (folder.empty()) return;
  Folder = folder;
  FilePath = Folders::PathJoin(folder, kFileName);
  Folders::RemoveStaleTemporaries(FilePath);
  ReadFile();
}

void Prefs::ReadFile() {
  if (!Folders::FileExists(FilePath)) return;
  std::string problem = "the file cannot be read";
  const std::optional<std::string> text = Folders::ReadTextFile(FilePath);
  if (text && ParseStore(*text, problem)) return;
  Entries.clear();
  SetAsideDamaged(problem);
}

bool Prefs::ParseStore(const std::string& text, std::string& problem) {
  Json root;
  if (!ParseJson(text, root, problem)) {
    problem = "not JSON: " + problem;
    return false;
  }
  if (!root.is_object()) {
    problem = "the top level is not an object";
    return false;
  }
  const auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer()) {
    problem = "it has no \"version\" number";
    return false;
  }
  if (*version != kFormatVersion) {
    problem = "unknown version " + version->dump();
    return false;
  }
  const auto entries = root.find("entries");
  if (entries == root.end() || !entries->is_object()) {
    problem = "\"entries\" is missing or not an object";
    return false;
  }

  for (const auto& [key, entry] : entries->items()) {
    std::string reason;
    if (std::optional<Value> value = ParseEntry(entry, reason)) {
      Entries.emplace(key, std::move(*value));
    } else {
      Log::Error("prefs: " + FilePath + ": skipped entry " + Quoted(key) + ": " + reason);
    }
  }
  return true;
}

void Prefs::SetAsideDamaged(const std::string& problem) {
  const std::string aside = AsideName(FilePath);
  std::error_code error;
  std::filesystem::rename(FilePath, aside, error);
  if (error) {
    Log::Error("prefs: " + FilePath + " is damaged (" + problem +
               ") and could not be moved aside (" + error.message() + "); starting from defaults");
    return;
  }
  Log::Error("prefs: " + FilePath + " is damaged (" + problem + "); moved it to " + aside +
             " and starting from defaults");
}

// Written entry by entry rather than through one JSON tree: the tree's ordered object looks
// each key up on insertion, which made a save quadratic in the number of keys.
std::string Prefs::Serialize() const {
  std::string out = "{\n  \"version\": " + std::to_string(kFormatVersion) + ",\n  \"entries\": {";
  bool first = true;
  for (const auto& [key, value] : Entries) {
    Json item;
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      item = {{kIntTag, *number}};
    } else if (const auto* real = std::get_if<float>(&value)) {
      item = {{kFloatTag, WriteFloat(*real)}};
    } else {
      item = {{kTextTag, std::get<std::string>(value)}};
    }
    out += first ? "\n    " : ",\n    ";
    first = false;
    // Texts are meant to be UTF-8; stray bytes become U+FFFD rather than failing every save.
    out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ": ";
    out += item.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  out += first ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

bool Prefs::Save() {
  if (FilePath.empty()) {
    Log::Error("prefs: cannot save: the store has no data folder");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(Folder, error);
  const bool written = !error && Folders::WriteFileAtomic(FilePath, Serialize());
  if (error) Log::Error("prefs: cannot save " + FilePath + ": " + error.message());
  Dirty = !written;
  SaveFailedSinceChange = !written;
  return written;
}

void Prefs::SaveIfDirty() {
  if (Dirty && !SaveFailedSinceChange && !FilePath.empty()) Save();
}

void Prefs::Close() {
  if (Dirty && !FilePath.empty()) Save();
  Folder.clear();
  FilePath.clear();
  Dirty = false;
  SaveFailedSinceChange = false;
}

void Prefs::MarkChanged() {
  Dirty = true;
  SaveFailedSinceChange = false;
}

void Prefs::Put(std::string_view key, Value value) {
  const auto it = Entries.find(key);
  if (it == Entries.end()) {
    Entries.emplace(std::string(key), std::move(value));
  } else if (SameValue(it->second, value)) {
    return;
  } else {
    it->second = std::move(value);
  }
  MarkChanged();
}

bool Prefs::HasKey(std::string_view key) const { return Entries.find(key) != Entries.end(); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t fallback) const {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return fallback;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return fallback;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

void Prefs::DeleteKey(std::string_view key) {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return;
  Entries.erase(it);
  MarkChanged();
}

void Prefs::DeleteAll() {
  if (Entries.empty()) return;
  Entries.clear();
  MarkChanged();
}

std::vector<std::string> Prefs::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Entries.size());
  for (const auto& entry : Entries) keys.push_back(entry.first);
  return keys;
}

PrefKind Prefs::GetKind(std::string_view key) const {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return PrefKind::None;
  switch (it->second.index()) {
    case 0:
      return PrefKind::Int;
    case 1:
      return PrefKind::Float;
    default:
      return PrefKind::Text;
  }
}

std::string_view Prefs::KindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::None:
      return "none";
    case PrefKind::Int:
      return kIntTag;
    case PrefKind::Float:
      return kFloatTag;
    case PrefKind::Text:
      return kTextTag;
  }
  return "none";
}

std::optional<std::string> Prefs::GetValueText(std::string_view key) const {
  const auto it = Entries.find(key);
  if (it == Entries.end()) return std::nullopt;
  if (const auto* number = std::get_if<std::int32_t>(&it->second)) return std::to_string(*number);
  if (const auto* real = std::get_if<float>(&it->second)) return FloatText(*real);
  return std::get<std::string>(it->second);
}

}  // namespace engine
