/*
 * Loads XML translation tables into a map of languages, each a map from key to text, and answers
 * lookups in the selected language. At set-up the tables are merged one file at a time and the
 * language is selected afterwards, because selection checks the name against what is loaded.
 * Lookups from the game go through the current world's service to its manager, then to the model.
 * The model reports a missing text as empty, and the manager turns that into the key itself.
 */
#include "ui/lang_model.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/log.h"
#include "platform/storage/folders.h"
#include "platform/xml/xml_document.h"

namespace entourage {

// The emplace keeps the existing entry when the key is present, so the first translation wins.
bool CLangItems::Add(std::string_view key, std::string_view translation) {
  return Translations.emplace(std::string(key), std::string(translation)).second;
}

bool CLangModel::AddItem(std::string_view lang, std::string_view key, std::string_view val) {
  auto it = Items.find(lang);
  if (it == Items.end()) {
    it = Items.emplace(std::string(lang), CLangItems{}).first;
    it->second.SetLang(lang);
  }
  return it->second.Add(key, val);
}

// The view points into the stored string. Map nodes do not move, so it survives later additions
// but not Clear. An empty result can also mean a translation that is stored but empty.
std::string_view CLangModel::GetText(std::string_view lang, std::string_view key) const {
  const auto items = Items.find(lang);
  if (items == Items.end()) return {};
  const auto& translations = items->second.GetTranslations();
  const auto it = translations.find(key);
  return it == translations.end() ? std::string_view() : std::string_view(it->second);
}

bool CLangModel::HasKey(std::string_view key) const {
  for (const auto& [lang, items] : Items)
    if (items.GetTranslations().find(key) != items.GetTranslations().end()) return true;
  return false;
}

// Forgetting the reported keys lets a text that is missing in the new language be logged again,
// even if it was already logged for the old one.
void CLanguageManager::SetLanguage(std::string_view lang) {
  Lang.assign(lang);
  ReportedMissing.clear();
}

bool CLanguageManager::Load() {
  const std::filesystem::path path =
      std::filesystem::path(engine::Folders::Global().GetPackageFolder()) / "Languages" /
      XmlFileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("Languages/" + XmlFileName + ": the translation file cannot be read");
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return LoadFromText(bytes.str(), "Languages/" + XmlFileName);
}

bool CLanguageManager::LoadFromText(std::string_view xml, std::string_view file_name) {
  const std::string file(file_name);
  engine::XmlDocument doc;
  if (!doc.Parse(xml)) {
    engine::Log::Error(file + ": does not parse: " + doc.GetError());
    return false;
  }
  const std::vector<engine::XmlNode> roots = doc.Select("/items");
  if (roots.empty()) {
    engine::Log::Error(file + ": no root element <items>");
    return false;
  }
  // The whole file or nothing: a table with one bad entry is not half applied.
  CLangModel loaded;
  for (const engine::XmlNode& items : roots) {
    for (const engine::XmlNode& item : items.Select("./item")) {
      const std::string key(item.Attribute("key"));
      if (!item.HasAttribute("key")) {
        engine::Log::Error(file + ": <item> without a key");
        return false;
      }
      for (const engine::XmlNode& lang : item.Select("./lang")) {
        const std::string_view name = lang.Attribute("name");
        if (name.empty()) {
          engine::Log::Error(file + ": item \"" + key + "\": <lang> names no language");
          return false;
        }
        // A <lang> without a <value> is accepted with empty text: the key then counts as known,
        // but a lookup shows the key.
        const engine::XmlNode value = lang.SelectFirst("./value");
        const std::string text = value ? value.InnerText() : std::string();
        // AddItem catches a repeat inside this file; the lookup in LangModel catches a text that
        // an earlier file already supplied.
        const bool added = loaded.AddItem(name, key, text) &&
                           LangModel.GetText(name, key).empty();  // nor repeats a loaded one
        if (!added) {
          engine::Log::Error(file + ": item \"" + key + "\": lang \"" + std::string(name) +
                             "\": the key repeats in this language");
          return false;
        }
      }
    }
  }
  // LangModel is first changed here, after every entry has passed, so the early returns above
  // leave it as it was.
  for (const auto& [lang, items] : loaded.GetItems())
    for (const auto& [key, text] : items.GetTranslations()) LangModel.AddItem(lang, key, text);
  return true;
}

// The fallback returns the caller's own view, so the result may live no longer than the storage
// behind key.
std::string_view CLanguageManager::GetText(std::string_view key) {
  const std::string_view t = LangModel.GetText(Lang, key);
  if (!t.empty()) return t;
  if (!key.empty() && ReportedMissing.find(key) == ReportedMissing.end()) {
    ReportedMissing.emplace(key);
    engine::Log::Warning("Languages: no " + Lang + " text for \"" + std::string(key) + "\"");
  }
  return key;
}

CLanguageService& InstallLanguages(engine::World& world, std::string_view lang) {
  CLanguageService* service = world.GetService<CLanguageService>();
  if (!service) service = world.AddService(std::make_unique<CLanguageService>());
  CLanguageManager& manager = service->GetManager();
  const std::filesystem::path dir =
      std::filesystem::path(engine::Folders::Global().GetPackageFolder()) / "Languages";
  std::vector<std::string> files;
  // With the error code given, a missing folder yields an empty loop rather than an exception, and
  // no table is loaded.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.path().extension() == ".xml") files.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorting fixes which of two files sharing a key is loaded and
  // which is refused.
  std::sort(files.begin(), files.end());
  for (const std::string& name : files) {
    manager.SetTranslationXML(name);
    // The result is ignored on purpose of the loop: a refused file does not keep the others from
    // loading.
    manager.Load();
  }
  SelectLanguage(world, lang.empty() ? kDefaultLanguage : lang);
  return *service;
}

void SelectLanguage(engine::World& world, std::string_view lang) {
  CLanguageService* service = world.GetService<CLanguageService>();
  if (!service || lang.empty()) return;
  CLanguageManager& manager = service->GetManager();
  if (!manager.GetModel().HasLanguage(lang))
    engine::Log::Error("Languages: no table has the language \"" + std::string(lang) +
                       "\"; texts show their keys");
  // An unknown language is still selected, so GetText finds nothing and answers with keys.
  manager.SetLanguage(lang);
}

std::string_view CTextManager::GetText(std::string_view key) {
  engine::World* world = engine::World::Current();
  CLanguageService* service = world ? world->GetService<CLanguageService>() : nullptr;
  return service ? service->GetManager().GetText(key) : key;
}

}  // namespace entourage

namespace entourage {

// Looks through all languages, so it can be true while GetText still answers with the key in the
// selected one.
bool CTextManager::IsKnown(std::string_view key) {
  engine::World* world = engine::World::Current();
  CLanguageService* service = world ? world->GetService<CLanguageService>() : nullptr;
  return service && service->GetManager().GetModel().HasKey(key);
}

}  // namespace entourage
