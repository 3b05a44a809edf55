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

// Writes every frame another source produced to a text file, one line per frame.
class RecordingInput final : public InputSource {
 public:
  RecordingInput(std::unique_ptr<InputSource> inner, const std::string& path);
  ~RecordingInput() override;
  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  bool IsOpen() const { return File != nullptr; }

 private:
  std::unique_ptr<InputSource> Inner;
  std::FILE* File = nullptr;
};

// Plays a recorded file back; after its last line the input stays as it ended.
class ReplayInput final : public InputSource {
 public:
  // Returns null (with a log line naming the file and line) when the file cannot be read.
  static std::unique_ptr<ReplayInput> Open(const std::string& path);
  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  size_t FrameCount() const { return Frames.size(); }

 private:
  std::vector<InputFrame> Frames;
};

std::string FormatInputFrame(const InputFrame& frame);
// Nothing when the line is not a recorded frame, or its pointer position is refused.
std::optional<InputFrame> ParseInputFrame(std::string_view line);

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
