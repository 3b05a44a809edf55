#include "platform/engine/input.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "Alpha0",
    "Alpha1",      "Alpha2",
    "Alpha3",      "Alpha4",
    "Alpha5",      "Alpha6",
    "Alpha7",      "Alpha8",
    "Alpha9",      "Space",
    "Backspace",   "Return",
    "Escape",      "Tab",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "LeftCommand", "RightCommand",
    "UpArrow",     "DownArrow",
    "LeftArrow",   "RightArrow"};

}  // namespace

bool IsPointerPositionValid(glm::vec2 position) {
  return std::isfinite(position.x) && std::isfinite(position.y) &&
         std::abs(position.x) <= kMaxPointerCoordinate &&
         std::abs(position.y) <= kMaxPointerCoordinate;
}

std::string_view KeyName(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

void ScriptedInput::Sample(std::uint64_t, const InputFrame&, InputFrame& out) { out = Next; }

// Line format: "<down 0|1> <x> <y> <quit 0|1> [KeyName ...]".
std::string FormatInputFrame(const InputFrame& frame) {
  char head[96];
  std::snprintf(head, sizeof head, "%d %.9g %.9g %d", frame.PointerDown ? 1 : 0,
                static_cast<double>(frame.PointerPosition.x),
                static_cast<double>(frame.PointerPosition.y), frame.QuitRequested ? 1 : 0);
  std::string line = head;
  for (size_t i = 1; i < frame.Held.size(); ++i) {
    if (!frame.Held.test(i)) continue;
    line += ' ';
    line += KeyName(static_cast<Key>(i));
  }
  return line;
}

std::optional<InputFrame> ParseInputFrame(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    size_t end = line.find_first_of(" \t\r");
    words.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  }
  if (words.size() < 4) return std::nullopt;
  InputFrame frame;
  auto parse_float = [](std::string_view w, float& v) {
    std::string s(w);
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end && *end == '\0';
  };
  if (words[0] != "0" && words[0] != "1") return std::nullopt;
  if (words[3] != "0" && words[3] != "1") return std::nullopt;
  frame.PointerDown = words[0] == "1";
  frame.QuitRequested = words[3] == "1";
  if (!parse_float(words[1], frame.PointerPosition.x) ||
      !parse_float(words[2], frame.PointerPosition.y) ||
      !IsPointerPositionValid(frame.PointerPosition))
    return std::nullopt;
  for (size_t i = 4; i < words.size(); ++i) {
    std::optional<Key> key = KeyFromName(words[i]);
    if (!key || *key == Key::None) return std::nullopt;
    frame.Held.set(static_cast<size_t>(*key));
  }
  return frame;
}

RecordingInput::RecordingInput(std::unique_ptr<InputSource> inner, const std::string& path)
    : Inner(std::move(inner)), File(std::fopen(path.c_str(), "w")) {
  if (!File) Log::Error("input: cannot write the recording \"" + path + "\"");
}

RecordingInput::~RecordingInput() {
  if (File) std::fclose(File);
}

void RecordingInput::Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) {
  if (Inner) Inner->Sample(frame, previous, out);
  if (File) {
    std::string line = FormatInputFrame(out);
    std::fprintf(File, "%s\n", line.c_str());
  }
}

std::unique_ptr<ReplayInput> ReplayInput::Open(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    Log::Error("input: cannot read the replay \"" + path + "\": not a file");
    return nullptr;
  }
  std::ifstream in(path);
  if (!in) {
    Log::Error("input: cannot read the replay \"" + path + "\"");
    return nullptr;
  }
  auto replay = std::make_unique<ReplayInput>();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::optional<InputFrame> frame = ParseInputFrame(line);
    if (!frame) {
      Log::Error("input: replay \"" + path + "\" line " + std::to_string(number) +
                 ": not a recorded frame");
      return nullptr;
    }
    replay->Frames.push_back(*frame);
  }
  if (replay->Frames.empty()) {
    Log::Error("input: replay \"" + path + "\" holds no frames");
    return nullptr;
  }
  return replay;
}

void ReplayInput::Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) {
  if (frame >= 1 && frame <= Frames.size())
    out = Frames[frame - 1];
  else
    out = previous;
}

void Input::BeginFrame(std::uint64_t frame) {
  Previous = Current;
  AppEvents.clear();
  if (Source) {
    Source->Sample(frame, Previous, Current);
    Source->TakeApplicationEvents(AppEvents);
  }
  // Whatever the source, a position no screen has stays where the pointer last was.
  if (!IsPointerPositionValid(Current.PointerPosition))
    Current.PointerPosition = Previous.PointerPosition;
}

void ScriptedInput::TakeApplicationEvents(std::vector<ApplicationEvent>& out) {
  out.insert(out.end(), Events.begin(), Events.end());
  Events.clear();
}

}  // namespace engine
