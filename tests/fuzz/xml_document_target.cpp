// An XML document (translation tables, the files CXmlUtil reads). Whatever the writer writes
// parses again, and writes the same text again.
#include "fuzz/fuzz_support.h"
#include "platform/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  QuietLog();
  engine::XmlDocument doc;
  if (!doc.Parse(Bytes(data, size))) {
    Require(doc.IsEmpty(), "a document that does not parse leaves nothing");
    return 0;
  }
  for (const engine::XmlNode& node : doc.Select("/*/*")) node.InnerText();
  const std::string text = doc.Save();
  Require(!text.empty(), "a parsed document can be written");
  engine::XmlDocument back;
  Require(back.Parse(text), "what the writer writes parses again");
  Require(back.Save() == text, "a document writes the same text twice");
  return 0;
}
