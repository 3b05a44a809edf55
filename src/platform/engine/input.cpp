/*
 * Gathers one input state per frame and converts such states to text lines and back, so that a
 * session can be recorded and replayed. Input::BeginFrame drives a source in a fixed order, Sample
 * and then TakeApplicationEvents, and both file-backed sources lean on it. The recorder wraps
 * another source and holds a frame between the two calls so that its line includes the events. The
 * replay parses its whole file when opened and then looks frames up by number. The format and
 * parse functions must change together, since one reads what the other writes.
 */
#include "platform/engine/input.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace engine {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum. The names are also the
// words stored in recordings: renaming one makes older files that use it unreadable.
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

// The limit is inclusive on both sides of zero; NaN and infinities fail.
bool IsPointerPositionValid(glm::vec2 position) {
  return std::isfinite(position.x) && std::isfinite(position.y) &&
         std::abs(position.x) <= kMaxPointerCoordinate &&
         std::abs(position.y) <= kMaxPointerCoordinate;
}

// An out-of-range value, Key::Count included, reads as "None" instead of indexing past the table.
std::string_view KeyName(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

// The state is copied, not consumed, so a key set once is held in later frames too, until SetKey
// releases it.
void ScriptedInput::Sample(std::uint64_t, const InputFrame&, InputFrame& out) { out = Next; }

// Line format: "<down 0|1> <x> <y> <quit 0|1> [KeyName ...]".
std::string FormatInputFrame(const InputFrame& frame) {
  char head[96];
  // Nine significant digits are enough to restore a float exactly.
  std::snprintf(head, sizeof head, "%d %.9g %.9g %d", frame.PointerDown ? 1 : 0,
                static_cast<double>(frame.PointerPosition.x),
                static_cast<double>(frame.PointerPosition.y), frame.QuitRequested ? 1 : 0);
  std::string line = head;
  // Starts at 1 to leave out Key::None, a word the parser refuses.
  for (size_t i = 1; i < frame.Held.size(); ++i) {
    if (!frame.Held.test(i)) continue;
    line += ' ';
    line += KeyName(static_cast<Key>(i));
  }
  return line;
}

// "1 320 240 0 Space" gives a pressed pointer at (320, 240), no quit and Space held. One bad word
// rejects the whole line.
std::optional<InputFrame> ParseInputFrame(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    // '\r' counts as a blank, so lines ending in CR LF parse as well.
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
    // strtof needs a terminated string, which a view into the line is not. It also accepts "nan"
    // and "inf"; the position check below turns those away.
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
    // A repeated key is harmless, as it sets the same bit again.
    if (!key || *key == Key::None) return std::nullopt;
    frame.Held.set(static_cast<size_t>(*key));
  }
  return frame;
}

namespace {

// Indexed by the value of ApplicationEvent, like the key names, and written to recordings too.
constexpr std::array<std::string_view, 4> kApplicationEventNames = {"Paused", "Resumed",
                                                                    "FocusGained", "FocusLost"};

std::optional<ApplicationEvent> ApplicationEventFromName(std::string_view name) {
  for (size_t i = 0; i < kApplicationEventNames.size(); ++i)
    if (kApplicationEventNames[i] == name) return static_cast<ApplicationEvent>(i);
  return std::nullopt;
}

// Succeeds when the number takes up the whole text: "800" passes, while "800px" and empty text
// fail.
bool ParseWholeInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// A full line looks like "0 10 20 0 A dt=0.5 screen=800x600 app=Paused". Key names must stay free
// of '=', because the parser finds the end of the input words by it.
std::string FormatRecordedFrame(const RecordedFrame& frame) {
  std::string line = FormatInputFrame(frame.Input);
  char word[64];
  if (frame.Delta) {
    // Seventeen digits give the double back bit for bit.
    std::snprintf(word, sizeof word, " dt=%.17g", *frame.Delta);
    line += word;
  }
  if (frame.ScreenSize) {
    std::snprintf(word, sizeof word, " screen=%dx%d", frame.ScreenSize->x, frame.ScreenSize->y);
    line += word;
  }
  for (ApplicationEvent event : frame.Events) {
    line += " app=";
    line += kApplicationEventNames[static_cast<size_t>(event)];
  }
  return line;
}

std::optional<RecordedFrame> ParseRecordedFrame(std::string_view line) {
  // The input words come first; the recording's own words carry an '='.
  size_t extras = line.find('=');
  // Steps back from the '=' to the space before its word. In "0 10 20 0 A dt=0.5" the '=' is at 14
  // and the space at 11, leaving "0 10 20 0 A" as input. With no such space the whole line goes to
  // ParseInputFrame, which refuses it.
  if (extras != std::string_view::npos) extras = line.rfind(' ', extras);
  std::string_view input_part = line.substr(0, extras);
  std::optional<InputFrame> input = ParseInputFrame(input_part);
  if (!input) return std::nullopt;
  RecordedFrame frame;
  frame.Input = *input;
  std::string_view rest =
      extras == std::string_view::npos ? std::string_view{} : line.substr(extras);
  while (!rest.empty()) {
    size_t start = rest.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(" \t\r");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (word.starts_with("dt=")) {
      std::string text(word.substr(3));
      char* stop = nullptr;
      const double delta = std::strtod(text.c_str(), &stop);
      // A frame longer than a minute is no frame a window produced.
      if (!stop || *stop != '\0' || !std::isfinite(delta) || delta < 0 || delta > 60)
        return std::nullopt;
      frame.Delta = delta;
    } else if (word.starts_with("screen=")) {
      std::string_view size = word.substr(7);
      const size_t x = size.find('x');
      int width = 0;
      int height = 0;
      // "800x600" splits at the 'x' into 800 and 600; each side must lie in 1 to 16384.
      if (x == std::string_view::npos || !ParseWholeInt(size.substr(0, x), width) ||
          !ParseWholeInt(size.substr(x + 1), height) || width < 1 || height < 1 || width > 16384 ||
          height > 16384)
        return std::nullopt;
      frame.ScreenSize = glm::ivec2(width, height);
    } else if (word.starts_with("app=")) {
      std::optional<ApplicationEvent> event = ApplicationEventFromName(word.substr(4));
      if (!event) return std::nullopt;
      // Events add up in the order written, whereas a repeated "dt=" or "screen=" word replaces
      // the earlier one.
      frame.Events.push_back(*event);
    } else {
      return std::nullopt;
    }
  }
  return frame;
}

// Opening with "w" empties an existing file at once. If it fails, the recorder still passes the
// inner source's input through and just writes nothing.
RecordingInput::RecordingInput(std::unique_ptr<InputSource> inner, const std::string& path,
                               const Time* clock)
    : Inner(std::move(inner)), File(std::fopen(path.c_str(), "w")), Clock(clock) {
  if (!File) Log::Error("input: cannot write the recording \"" + path + "\"");
}

RecordingInput::~RecordingInput() {
  // The last sampled frame may still be waiting if its events were not taken; it has to be written
  // before the file closes.
  WritePending();
  if (File) std::fclose(File);
}

void RecordingInput::Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) {
  WritePending();  // a caller that never takes events still gets every line
  if (Inner) Inner->Sample(frame, previous, out);
  RecordedFrame recorded;
  recorded.Input = out;
  if (Clock) {
    recorded.Delta = Clock->GetUnscaledDeltaTime();
    // Read after the inner source has sampled, because a source may set the screen size while
    // sampling, as ReplayInput does.
    const glm::ivec2 screen(Screen::Get().GetWidth(), Screen::Get().GetHeight());
    // LastScreen starts at 0x0, so the first real size is recorded. If frames 1 and 2 are both
    // 800x600, only the line of frame 1 carries the word.
    if (screen != LastScreen) recorded.ScreenSize = screen;
    LastScreen = screen;
  }
  Pending = std::move(recorded);
}

void RecordingInput::TakeApplicationEvents(std::vector<ApplicationEvent>& out) {
  // The caller's list may already hold events; those from this index on came from the inner source
  // and belong to the frame. An index survives the reallocation that appending can cause.
  const size_t first = out.size();
  if (Inner) Inner->TakeApplicationEvents(out);
  if (Pending) Pending->Events.assign(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  WritePending();
}

// Clearing Pending, even without a file, keeps a frame to one line however often this is called.
void RecordingInput::WritePending() {
  if (!Pending) return;
  if (File) {
    std::string line = FormatRecordedFrame(*Pending);
    std::fprintf(File, "%s\n", line.c_str());
  }
  Pending.reset();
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
    std::optional<RecordedFrame> frame = ParseRecordedFrame(line);
    if (!frame) {
      Log::Error("input: replay \"" + path + "\" line " + std::to_string(number) +
                 ": not a recorded frame");
      // One bad line, even a blank one, refuses the whole file: line n is frame n, so skipping it
      // would shift the frames after it.
      return nullptr;
    }
    replay->Frames.push_back(std::move(*frame));
  }
  if (replay->Frames.empty()) {
    Log::Error("input: replay \"" + path + "\" holds no frames");
    return nullptr;
  }
  return replay;
}

// Frame 1 is Frames[0]. Outside the recording the previous state is repeated, so keys held on the
// last line stay held. Frames must be sampled in sequence, since a size is stored only where it
// changed and skipping that frame would miss it.
void ReplayInput::Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) {
  LastSampled = frame;
  if (frame >= 1 && frame <= Frames.size()) {
    const RecordedFrame& recorded = Frames[frame - 1];
    out = recorded.Input;
    if (recorded.ScreenSize) ScreenSize = recorded.ScreenSize;
  } else {
    out = previous;
  }
  // Every frame: a window front end sets its own size before each frame.
  if (ScreenSize) Screen::Get().SetSize(ScreenSize->x, ScreenSize->y);
}

// Relies on Sample having noted the frame number just before.
void ReplayInput::TakeApplicationEvents(std::vector<ApplicationEvent>& out) {
  if (LastSampled >= 1 && LastSampled <= Frames.size()) {
    const std::vector<ApplicationEvent>& events = Frames[LastSampled - 1].Events;
    out.insert(out.end(), events.begin(), events.end());
  }
  LastSampled = 0;  // each frame's events are delivered once
}

// Empty both for a frame outside the recording and for one recorded without a clock.
std::optional<double> ReplayInput::RecordedDelta(std::uint64_t frame) const {
  if (frame < 1 || frame > Frames.size()) return std::nullopt;
  return Frames[frame - 1].Delta;
}

void Input::BeginFrame(std::uint64_t frame) {
  // Must come before sampling, because presses and releases are found by comparing the two states.
  // Space first held in frame 5 counts as pressed in 5 but not in 6. Without a source both states
  // become equal, so nothing reads as pressed or released.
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

// Unlike the held state, events are handed over once and then dropped.
void ScriptedInput::TakeApplicationEvents(std::vector<ApplicationEvent>& out) {
  out.insert(out.end(), Events.begin(), Events.end());
  Events.clear();
}

}  // namespace engine
