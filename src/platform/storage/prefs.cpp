#include "platform/storage/prefs.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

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

#ifdef __EMSCRIPTEN__
#ifdef __EMSCRIPTEN_PTHREADS__
constexpr bool kBackgroundWrites = true;
#else
// No threads in this build: the game thread writes.
constexpr bool kBackgroundWrites = false;
#endif
#else
constexpr bool kBackgroundWrites = true;
#endif

void AssignValue(Prefs::Value& to, const Prefs::Value& from) {
  // Into the same kind, a text reuses the buffer it had.
  if (to.index() == from.index()) {
    if (auto* text = std::get_if<std::string>(&to)) {
      text->assign(std::get<std::string>(from));
      return;
    }
  }
  to = from;
}

void AppendHex4(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u00";
  out += kDigits[(value >> 4) & 0xf];
  out += kDigits[value & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 if it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

// A JSON string as the parser reads it back: quotes, backslashes and control characters
// escaped, UTF-8 kept as it is. Texts are meant to be UTF-8; a stray byte becomes U+FFFD rather
// than failing every save.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            AppendHex4(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(text.data() + i, length);
      i += length;
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, auto value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "\"nan\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"inf\"" : "\"-inf\"";
  } else {
    // Widening is exact, and the shortest text that reads back as the same double keeps
    // every digit it needs, so the value reads back bit for bit.
    const std::size_t start = out.size();
    AppendNumber(out, static_cast<double>(value));
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
  }
}

// The whole file. Written entry by entry into one reused buffer rather than through a JSON
// tree: the tree's ordered object looks each key up on insertion, which made a save quadratic
// in the number of keys, and the buffer keeps a save from allocating.
void SerializeStore(const std::map<std::string, Prefs::Value, std::less<>>& entries,
                    std::string& out) {
  out.clear();
  out += "{\n  \"version\": ";
  AppendNumber(out, Prefs::kFormatVersion);
  out += ",\n  \"entries\": {";
  bool first = true;
  for (const auto& [key, value] : entries) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    AppendJsonString(out, key);
    out += ": {\"";
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      out += kIntTag;
      out += "\":";
      AppendNumber(out, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
      out += kFloatTag;
      out += "\":";
      AppendFloat(out, *real);
    } else {
      out += kTextTag;
      out += "\":";
      AppendJsonString(out, std::get<std::string>(value));
    }
    out += '}';
  }
  out += first ? "}\n}\n" : "\n  }\n}\n";
}

// Three change lists take turns (the store's, the pending one, the writer's): each starts with
// room for a few changes of keys of the usual length, so the first saves of a session, made in
// the middle of play, allocate nothing for them.
constexpr std::size_t kWarmChanges = 8;
constexpr std::size_t kWarmKeyLength = 48;

template <class ChangeList>
void WarmChangeList(ChangeList& list) {
  if (list.size() >= kWarmChanges) return;
  list.resize(kWarmChanges);
  for (auto& change : list) change.Key.reserve(kWarmKeyLength);
}

}  // namespace

// The writer's side of the store. What sits under Mutex is shared with the game thread; the
// copy of the store, the taken changes and the text buffer belong to whoever runs WriteOnce
// (the writer thread, or the game thread in a build without threads); the folder and the path
// change only while the writer is idle.
struct Prefs::Writer {
  std::mutex Mutex;
  std::condition_variable Wake;  // work was handed over, or the writer must stop
  std::condition_variable Done;  // a write ended
  std::vector<Change> Pending;
  std::size_t PendingCount = 0;
  std::uint64_t PendingGeneration = 0;  // what the store is at once the pending changes apply
  std::uint64_t RequestedTicket = 0;    // one per hand-over
  std::uint64_t DoneTicket = 0;         // the last hand-over a finished write covered
  std::uint64_t WrittenGeneration = 0;  // the newest generation on disk
  bool LastWriteOk = true;
  bool Stopping = false;
  Folders::LogLines Lines;  // for the game thread's log
  std::atomic<bool> HasLines = false;

  std::filesystem::path Folder;
  std::string FilePath;
  std::map<std::string, Value, std::less<>> Mirror;
  std::vector<Change> Taken;
  std::size_t TakenCount = 0;
  std::string Text;
  Folders::LogLines ThreadLines;
  bool Threaded = false;  // whether the writer thread runs (it is the only one that writes)
  std::thread Thread;

  bool IsIdle() const { return DoneTicket == RequestedTicket; }

  void Start() {
    if constexpr (kBackgroundWrites) {
      if (Threaded) return;
      // Set before the thread starts, which orders it before anything the thread reads.
      Threaded = true;
      Thread = std::thread([this] { Run(); });
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Stopping = true;
    }
    Wake.notify_one();
    if (Thread.joinable()) Thread.join();
  }

  void Run() {
    Folders::DeferLogOnThisThread(&ThreadLines);
    std::unique_lock<std::mutex> lock(Mutex);
    for (;;) {
      Wake.wait(lock, [&] { return Stopping || !IsIdle(); });
      if (!IsIdle()) {
        WriteOnce(lock);
      } else if (Stopping) {
        break;
      }
    }
    Folders::DeferLogOnThisThread(nullptr);
  }

  // Takes every pending change, applies it to the copy and writes the copy, so changes handed
  // over while a write is on its way go out together in the next one. Called and left with
  // `lock` held; the disk work runs without it.
  void WriteOnce(std::unique_lock<std::mutex>& lock) {
    std::swap(Pending, Taken);
    TakenCount = PendingCount;
    PendingCount = 0;
    const std::uint64_t ticket = RequestedTicket;
    const std::uint64_t generation = PendingGeneration;
    lock.unlock();

    for (std::size_t i = 0; i < TakenCount; ++i) Apply(Taken[i]);
    SerializeStore(Mirror, Text);
    std::error_code error;
    std::filesystem::create_directories(Folder, error);
    const bool written = !error && Folders::WriteFileAtomic(FilePath, Text);
    if (error) Note(LogLevel::Error, "prefs: cannot save " + FilePath + ": " + error.message());

    lock.lock();
    if (written) WrittenGeneration = generation;
    LastWriteOk = written;
    DoneTicket = ticket;
    if (!ThreadLines.empty()) {
      for (auto& line : ThreadLines) Lines.push_back(std::move(line));
      ThreadLines.clear();
      HasLines = true;
    }
    Done.notify_all();
  }

  void Apply(const Change& change) {
    switch (change.Kind) {
      case Change::Op::Set: {
        const auto it = Mirror.find(change.Key);
        if (it == Mirror.end()) {
          Mirror.emplace(change.Key, change.NewValue);
        } else {
          AssignValue(it->second, change.NewValue);
        }
        break;
      }
      case Change::Op::Erase: {
        const auto it = Mirror.find(change.Key);
        if (it != Mirror.end()) Mirror.erase(it);
        break;
      }
      case Change::Op::Clear:
        Mirror.clear();
        break;
    }
  }

  void Note(LogLevel level, std::string text) {
    if (Threaded) {
      ThreadLines.emplace_back(level, std::move(text));
    } else {
      Log::Write(level, text);
    }
  }
};

Prefs& Prefs::Global() {
  static Prefs& prefs = []() -> Prefs& {
    // Touching the log and the folders' write state first makes them outlive the store, whose
    // destructor may still write and report a failed save during exit.
    Log::IsEnabled();
    Folders::AtomicWriteCount();
    static Prefs store;
    store.Load(Folders::Global().GetDataFolder());
    return store;
  }();
  return prefs;
}

Prefs::Prefs() = default;

Prefs::Prefs(const std::string& folder) { Load(folder); }

Prefs::~Prefs() {
  Close();
  if (Background) Background->Stop();
  ReportWriterLines();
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
  if (!Background) Background = std::make_unique<Writer>();
  // Close left the writer idle.
  Writer& writer = *Background;
  std::lock_guard<std::mutex> lock(writer.Mutex);
  writer.Folder = Folder;
  writer.FilePath = FilePath;
  writer.Mirror = Entries;
  writer.WrittenGeneration = writer.PendingGeneration = 0;
  writer.LastWriteOk = true;
  WarmChangeList(Changes);
  WarmChangeList(writer.Pending);
  WarmChangeList(writer.Taken);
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

std::uint64_t Prefs::HandOver() {
  Writer& writer = *Background;
  writer.Start();
  std::uint64_t ticket = 0;
  {
    std::unique_lock<std::mutex> lock(writer.Mutex);
    if (writer.PendingCount == 0) {
      // The usual case: the whole list changes hands, and the writer's spent one (with its
      // buffers) comes back for the next changes.
      std::swap(Changes, writer.Pending);
      writer.PendingCount = ChangeCount;
    } else {
      for (std::size_t i = 0; i < ChangeCount; ++i) {
        if (writer.PendingCount == writer.Pending.size()) writer.Pending.emplace_back();
        Change& slot = writer.Pending[writer.PendingCount++];
        slot.Kind = Changes[i].Kind;
        slot.Key.swap(Changes[i].Key);
        slot.NewValue.swap(Changes[i].NewValue);
      }
    }
    ChangeCount = 0;
    writer.PendingGeneration = Generation;
    ticket = ++writer.RequestedTicket;
    if constexpr (!kBackgroundWrites) writer.WriteOnce(lock);
  }
  writer.Wake.notify_one();
  HandedGeneration = Generation;
  return ticket;
}

bool Prefs::WaitFor(std::uint64_t ticket) {
  bool written = true;
  if (Background) {
    Writer& writer = *Background;
    std::unique_lock<std::mutex> lock(writer.Mutex);
    writer.Done.wait(lock, [&] { return writer.DoneTicket >= ticket; });
    written = writer.LastWriteOk;
  }
  ReportWriterLines();
  return written;
}

void Prefs::WaitForWrites() {
  std::uint64_t ticket = 0;
  if (Background) {
    std::lock_guard<std::mutex> lock(Background->Mutex);
    ticket = Background->RequestedTicket;
  }
  WaitFor(ticket);
}

void Prefs::ReportWriterLines() {
  if (!Background || !Background->HasLines) return;
  Folders::LogLines lines;
  {
    std::lock_guard<std::mutex> lock(Background->Mutex);
    lines.swap(Background->Lines);
    Background->HasLines = false;
  }
  for (const auto& [level, text] : lines) Log::Write(level, text);
}

bool Prefs::IsDirty() const {
  if (FilePath.empty() || !Background) return false;
  std::lock_guard<std::mutex> lock(Background->Mutex);
  return Background->WrittenGeneration != Generation;
}

bool Prefs::Save() {
  if (FilePath.empty()) {
    Log::Error("prefs: cannot save: the store has no data folder");
    return false;
  }
  return WaitFor(HandOver());
}

void Prefs::SaveIfDirty() {
  ReportWriterLines();
  if (Generation != HandedGeneration && !FilePath.empty()) HandOver();
}

void Prefs::Close() {
  if (!FilePath.empty()) {
    WaitForWrites();
    if (IsDirty()) Save();
  }
  Folder.clear();
  FilePath.clear();
  Generation = HandedGeneration = 0;
  ChangeCount = 0;
  if (Background) {
    std::lock_guard<std::mutex> lock(Background->Mutex);
    Background->Mirror.clear();
    Background->FilePath.clear();
    Background->WrittenGeneration = Background->PendingGeneration = 0;
  }
}

// Only a bound store records changes: an unbound one has no file to bring up to date.
Prefs::Change& Prefs::Record(Change::Op kind, std::string_view key) {
  if (ChangeCount == Changes.size()) Changes.emplace_back();
  Change& change = Changes[ChangeCount++];
  change.Kind = kind;
  change.Key.assign(key);
  ++Generation;
  return change;
}

void Prefs::Put(std::string_view key, Value value) {
  const auto it = Entries.find(key);
  if (it != Entries.end() && SameValue(it->second, value)) return;
  if (!FilePath.empty()) AssignValue(Record(Change::Op::Set, key).NewValue, value);
  if (it == Entries.end()) {
    Entries.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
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
  if (!FilePath.empty()) Record(Change::Op::Erase, key);
  Entries.erase(it);
}

void Prefs::DeleteAll() {
  if (Entries.empty()) return;
  if (!FilePath.empty()) Record(Change::Op::Clear, {});
  Entries.clear();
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
