// A prefab file, instanced by itself and by a scene with overrides into it.
#include "fuzz/content_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  RegisterOnce();
  WriteBytes(ScratchDir() / "prefabs" / "Fuzz.json", Bytes(data, size));
  engine::World world(ScratchDir().string());
  std::vector<engine::LoadError> errors;
  world.GetContent().InstantiatePrefab("Fuzz", errors);
  // The overrides address A and A/B, which the fuzzed prefab may or may not contain, so both
  // matching and missing paths can be reached. The scene also adds a component on top of the
  // prefab's own.
  world.GetContent().BuildSceneFromText(
      "scenes/Main.json",
      R"({"objects": [{"prefab": "Fuzz", "overrides": {"A": {"active": false}, "A/B": {"tag": "T"}},
                       "components": [{"type": "CCombinableItem"}]}]})",
      errors);
  world.GetContent().GetPrefab("Fuzz");
  // Both loads above share this list.
  RequirePlaces(errors);
  RequirePlaces(world.GetContent().AssetErrors());
  return 0;
}
