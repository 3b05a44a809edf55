// A data asset file, loaded once as a scene would load it.
#include "fuzz/content_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  RegisterOnce();
  WriteBytes(ScratchDir() / "assets" / "Fuzz.json", Bytes(data, size));
  engine::World world(ScratchDir().string());
  world.GetContent().GetAsset("Fuzz");
  RequirePlaces(world.GetContent().AssetErrors());
  return 0;
}
