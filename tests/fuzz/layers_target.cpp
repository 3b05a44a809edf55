// The layer names (layers.json), looked up by name and by number.
#include "fuzz/content_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  RegisterOnce();
  WriteBytes(ScratchDir() / "layers.json", Bytes(data, size));
  engine::World world(ScratchDir().string());
  engine::Content& content = world.GetContent();
  // The loop runs one step past both ends of 0..31. The index need not come back as i, since names
  // can be missing or repeated, so only its range is checked.
  for (int i = -1; i <= 32; ++i) {
    const int back = content.LayerIndex(content.LayerName(i));
    Require(back == -1 || (back >= 0 && back < 32), "a layer index lies in 0..31");
  }
  RequirePlaces(content.AssetErrors());
  return 0;
}
