// Loads XML documents shipped with the game and saves documents into existing files.
#pragma once

#include <string_view>

#include "platform/xml/xml_document.h"

namespace entourage {

class CXmlUtil {
 public:
  // Parses the package file `xml_file` ("Languages/English", with or without ".xml").
  // A file that is missing or does not parse is logged as "Error loading <name>:\n<why>"
  // and gives an empty document; "<name> loaded" is logged in every case.
  static engine::XmlDocument LoadXml(std::string_view xml_file);
  // Replaces the content of `filepath` with the document, as UTF-8, only when the file
  // already exists; otherwise nothing happens. False when nothing was written.
  static bool WriteXml(std::string_view filepath, const engine::XmlDocument& xml_doc);
};

}  // namespace entourage
