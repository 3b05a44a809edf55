// The scene-info record ("sceneinfo.xml"): read, written, read again to the same text.
#include "app/scene_config_entry.h"
#include "fuzz/fuzz_support.h"
#include "platform/xml/xml_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  QuietLog();
  entourage::CSceneInfoData info;
  // Input that is not a valid record is an ordinary outcome and ends the run without failure.
  if (!engine::XmlSerializer::Deserialize(Bytes(data, size), info, "sceneinfo.xml")) return 0;
  const std::string text = engine::XmlSerializer::Serialize(info);
  entourage::CSceneInfoData back;
  Require(engine::XmlSerializer::Deserialize(text, back, "sceneinfo.xml"),
          "a written record reads again");
  // The comparison is between two written texts, not with the input, whose spacing or order may
  // rightly differ from what the serializer writes.
  Require(engine::XmlSerializer::Serialize(back) == text, "a record writes the same text twice");
  return 0;
}
