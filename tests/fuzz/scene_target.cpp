// A scene file, built against the shipped content (its prefabs and assets can be named).
#include "fuzz/content_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  RegisterOnce();
  engine::World world(ENTOURAGE_CONTENT_DIR);
  std::vector<engine::LoadError> errors;
  world.GetContent().BuildSceneFromText("scenes/Fuzz.json", Bytes(data, size), errors);
  RequirePlaces(errors);
  return 0;
}
