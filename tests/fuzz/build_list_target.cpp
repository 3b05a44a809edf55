// The build list (build.json): scene names by build number.
#include "fuzz/content_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  RegisterOnce();
  WriteBytes(ScratchDir() / "build.json", Bytes(data, size));
  engine::World world(ScratchDir().string());
  const auto& build = world.GetContent().GetBuildList();
  // Names are looked up just as the file gives them, repeated or odd ones included; the returned
  // index is not checked, only that the lookup survives.
  for (const std::string& name : build) world.GetContent().BuildIndexOf(name);
  RequirePlaces(world.GetContent().AssetErrors());
  return 0;
}
