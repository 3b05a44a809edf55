// Keys and the primary pointer, sampled once at the start of each frame from an InputSource.
// "Held" is down now; "pressed"/"released" changed this frame. Pointer positions are screen
// pixels with the origin at the bottom left, y up. The primary pointer is the first touch
// or the left mouse button.
#pragma once

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key : std::uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Backspace,
  Return,
  Escape,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  LeftCommand,
  RightCommand,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Count
};

// Pointer positions are pixels; anything not finite or farther out than this is no screen's
// and is refused where input enters the engine (replay lines, every source's samples).
inline constexpr float kMaxPointerCoordinate = 1.0e6f;
bool IsPointerPositionValid(glm::vec2 position);

std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

// What the source reports for one frame: the full state, not events.
struct InputFrame {
  std::bitset<static_cast<size_t>(Key::Count)> Held;
  bool PointerDown = false;
  glm::vec2 PointerPosition{0, 0};
  bool QuitRequested = false;

  bool operator==(const InputFrame&) const = default;
};

// The application's moments the platform reports beside input: minimised or restored,
// focus gained or lost. Quit is InputFrame::QuitRequested.
enum class ApplicationEvent : std::uint8_t { Paused, Resumed, FocusGained, FocusLost };

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the state for frame `frame` (1-based); `previous` is the last frame's state.
  virtual void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) = 0;
  // Appends the application events since the last call, oldest first (none by default).
  virtual void TakeApplicationEvents(std::vector<ApplicationEvent>& /*out*/) {}
};

// Holds whatever the test (or the bot) last set; the state stays until changed.
class ScriptedInput final : public InputSource {
 public:
  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  void SetKey(Key key, bool held) { Next.Held.set(static_cast<size_t>(key), held); }
  void SetPointer(bool down, glm::vec2 position) {
    Next.PointerDown = down;
    Next.PointerPosition = position;
  }
  void MovePointer(glm::vec2 position) { Next.PointerPosition = position; }
  void RequestQuit() { Next.QuitRequested = true; }
  // Delivered to the components at step 1 of the next frame.
  void PostApplicationEvent(ApplicationEvent event) { Events.push_back(event); }
  void TakeApplicationEvents(std::vector<ApplicationEvent>& out) override;
  const InputFrame& Pending() const { return Next; }

 private:
  InputFrame Next;
  std::vector<ApplicationEvent> Events;
};

// What a recording holds beside a frame's input: how long the frame lasted, the screen's size
// when it changed, and the application events of the frame. A window session is replayed
// exactly only with all three (the window's clock and size are not the headless ones).
struct RecordedFrame {
  InputFrame Input;
  std::optional<double> Delta;  // real seconds of the frame, as the clock was given them
  std::optional<glm::ivec2> ScreenSize;
  std::vector<ApplicationEvent> Events;

  bool operator==(const RecordedFrame&) const = default;
};

class Time;

// Writes every frame another source produced to a text file, one line per frame. With a
// clock it also writes each frame's real delta and the screen's size whenever it changes.
class RecordingInput final : public InputSource {
 public:
  RecordingInput(std::unique_ptr<InputSource> inner, const std::string& path,
                 const Time* clock = nullptr);
  ~RecordingInput() override;
  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  // The line of a frame is written here, after Sample, so it carries the frame's events.
  void TakeApplicationEvents(std::vector<ApplicationEvent>& out) override;
  bool IsOpen() const { return File != nullptr; }

 private:
  void WritePending();

  std::unique_ptr<InputSource> Inner;
  std::FILE* File = nullptr;
  const Time* Clock = nullptr;
  std::optional<RecordedFrame> Pending;
  glm::ivec2 LastScreen{0, 0};
};

// Plays a recorded file back; after its last line the input stays as it ended. The screen's
// recorded size is applied as its frame is sampled; the caller steps the clock by
// RecordedDelta when the file has one.
class ReplayInput final : public InputSource {
 public:
  // Returns null (with a log line naming the file and line) when the file cannot be read.
  static std::unique_ptr<ReplayInput> Open(const std::string& path);
  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  void TakeApplicationEvents(std::vector<ApplicationEvent>& out) override;
  size_t FrameCount() const { return Frames.size(); }
  // The recorded length of frame `frame` (1-based), when the recording has it.
  std::optional<double> RecordedDelta(std::uint64_t frame) const;

 private:
  std::vector<RecordedFrame> Frames;
  std::uint64_t LastSampled = 0;
  std::optional<glm::ivec2> ScreenSize;  // the last size recorded up to the sampled frame
};

std::string FormatInputFrame(const InputFrame& frame);
// Nothing when the line is not a recorded frame, or its pointer position is refused.
std::optional<InputFrame> ParseInputFrame(std::string_view line);
// A recording's line: the frame's input, then "dt=<seconds>", "screen=<w>x<h>" and
// "app=<event>" words, each optional (recordings without them replay on the simulated clock).
std::string FormatRecordedFrame(const RecordedFrame& frame);
std::optional<RecordedFrame> ParseRecordedFrame(std::string_view line);

class Input {
 public:
  void SetSource(InputSource* source) { Source = source; }
  InputSource* GetSource() const { return Source; }
  // Engine side: step 1 of the frame.
  void BeginFrame(std::uint64_t frame);

  bool IsHeld(Key key) const { return Current.Held.test(static_cast<size_t>(key)); }
  bool WasPressed(Key key) const {
    return IsHeld(key) && !Previous.Held.test(static_cast<size_t>(key));
  }
  bool WasReleased(Key key) const {
    return !IsHeld(key) && Previous.Held.test(static_cast<size_t>(key));
  }

  bool IsPointerHeld() const { return Current.PointerDown; }
  bool WasPointerPressed() const { return Current.PointerDown && !Previous.PointerDown; }
  bool WasPointerReleased() const { return !Current.PointerDown && Previous.PointerDown; }
  glm::vec2 GetPointerPosition() const { return Current.PointerPosition; }
  int GetTouchCount() const { return Current.PointerDown ? 1 : 0; }
  bool IsQuitRequested() const { return Current.QuitRequested; }

  const InputFrame& GetFrame() const { return Current; }
  // This frame's application events (filled at step 1), oldest first.
  const std::vector<ApplicationEvent>& GetApplicationEvents() const { return AppEvents; }

 private:
  InputSource* Source = nullptr;
  std::vector<ApplicationEvent> AppEvents;
  InputFrame Previous;
  InputFrame Current;
};

}  // namespace engine
