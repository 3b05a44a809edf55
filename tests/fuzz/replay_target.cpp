// A replay file (`run --replay`): every frame it accepts has a position some screen can have,
// and writes back to a line that reads as the same frame.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/engine/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  QuietLog();
  std::string_view text = Bytes(data, size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (const std::optional<engine::RecordedFrame> recorded = engine::ParseRecordedFrame(line)) {
      Require(!recorded->Delta || (std::isfinite(*recorded->Delta) && *recorded->Delta >= 0),
              "an accepted frame length is a length");
      Require(engine::ParseRecordedFrame(engine::FormatRecordedFrame(*recorded)) == recorded,
              "a recorded frame written back reads as the same frame");
    }
    const std::optional<engine::InputFrame> frame = engine::ParseInputFrame(line);
    if (!frame) continue;
    Require(engine::IsPointerPositionValid(frame->PointerPosition),
            "an accepted frame has a position a screen can have");
    Require(engine::ParseInputFrame(engine::FormatInputFrame(*frame)) == frame,
            "a frame written back reads as the same frame");
  }
  const auto path = ScratchDir() / "replay.txt";
  WriteBytes(path, Bytes(data, size));
  engine::ReplayInput::Open(path.string());
  return 0;
}
