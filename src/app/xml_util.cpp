#include "app/xml_util.h"

#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "platform/storage/folders.h"

namespace entourage {

engine::XmlDocument CXmlUtil::LoadXml(std::string_view xml_file) {
  const std::string name(xml_file);
  engine::XmlDocument doc;
  const engine::Folders& folders = engine::Folders::Global();
  std::optional<std::string> bytes = folders.ReadPackageFile(name);
  // Resources are named without their extension, as the translation tables are.
  const bool has_extension = name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
  if (!bytes && !has_extension) bytes = folders.ReadPackageFile(name + ".xml");
  if (!bytes) {
    engine::Log::Error("Error loading " + name + ":\n" + "no such file in " +
                       folders.GetPackageFolder());
  } else if (!doc.Parse(*bytes)) {
    engine::Log::Error("Error loading " + name + ":\n" + doc.GetError());
  }
  // Logged after a failure too, as the shipped game does.
  engine::Log::Debug(name + " loaded");
  return doc;
}

bool CXmlUtil::WriteXml(std::string_view filepath, const engine::XmlDocument& xml_doc) {
  const std::string path(filepath);
  if (!engine::Folders::FileExists(path)) return false;
  const std::string text = xml_doc.Save();
  if (text.empty()) return false;  // too deep to write; Save logged why
  return engine::Folders::WriteFileAtomic(path, text);
}

}  // namespace entourage
