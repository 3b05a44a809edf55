// Translation tables: texts looked up by key and language.
//
// A table is an XML file under the content folder's Languages/ directory:
//   <items>
//     <item key="PLAY">
//       <lang name="English"><value>PLAY</value></lang>
//       <lang name="German"><value>SPIELEN</value></lang>
//     </item>
//   </items>
// Keys are the texts as written in the game (the English ones), so a missing translation
// shows the key and still reads right in English.
//
// The world's CLanguageService holds the one manager of a run; CTextManager::GetText is the
// game's door to it and answers with the key when there is no service, no language or no
// translation.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace entourage {

// One language's translations; within a language every key is unique.
class CLangItems {
 public:
  // False, and nothing changes, when the key is already there.
  bool Add(std::string_view key, std::string_view translation);
  const std::map<std::string, std::string, std::less<>>& GetTranslations() const {
    return Translations;
  }
  void SetLang(std::string_view val) { Lang.assign(val); }
  const std::string& GetLang() const { return Lang; }

 private:
  std::string Lang;
  std::map<std::string, std::string, std::less<>> Translations;
};

class CLangModel {
 public:
  // Adds one translation, creating the language on first use. False for a repeated key.
  bool AddItem(std::string_view lang, std::string_view key, std::string_view val);
  // The translation, or empty when the language or the key is missing.
  std::string_view GetText(std::string_view lang, std::string_view key) const;
  bool HasLanguage(std::string_view lang) const { return Items.find(lang) != Items.end(); }
  // Whether any language has a translation of `key`.
  bool HasKey(std::string_view key) const;
  const std::map<std::string, CLangItems, std::less<>>& GetItems() const { return Items; }
  void Clear() { Items.clear(); }

 private:
  std::map<std::string, CLangItems, std::less<>> Items;
};

class ILanguageManager {
 public:
  virtual ~ILanguageManager() = default;
  virtual void SetTranslationXML(std::string_view file_name) = 0;
  virtual void SetLanguage(std::string_view lang) = 0;
  virtual std::string_view GetLanguage() const = 0;
  virtual bool Load() = 0;
  virtual std::string_view GetText(std::string_view key) = 0;
};

class CLanguageManager final : public ILanguageManager {
 public:
  void SetTranslationXML(std::string_view file_name) override { XmlFileName.assign(file_name); }
  void SetLanguage(std::string_view lang) override;
  std::string_view GetLanguage() const override { return Lang; }
  // Reads "<content>/Languages/<XmlFileName>" and adds it to what is loaded. A file that is
  // missing, does not parse, lacks the root or repeats a key is logged with the file and the
  // element and loads nothing (the texts fall back to their keys). False then.
  bool Load() override;
  // Loads a table from text; `file_name` only names it in log lines.
  bool LoadFromText(std::string_view xml, std::string_view file_name);
  // The translation of `key` in the current language; the key itself when there is none
  // (logged once per key).
  std::string_view GetText(std::string_view key) override;

  const CLangModel& GetModel() const { return LangModel; }

 private:
  std::string Lang;
  std::string XmlFileName;
  CLangModel LangModel;
  std::set<std::string, std::less<>> ReportedMissing;
};

// The run's language: installed into the world by the game's set-up.
class CLanguageService final : public engine::WorldService {
 public:
  CLanguageManager& GetManager() { return Manager; }

 private:
  CLanguageManager Manager;
};

// Installs the service, loads every table under "<content>/Languages/" (in name order) and
// selects `lang`. An unknown language is logged; the texts then show their keys.
CLanguageService& InstallLanguages(engine::World& world, std::string_view lang);

// Switches the installed service to `lang` for this run (a command-line choice); nothing when
// `lang` is empty. An unknown language is logged; the texts then show their keys.
void SelectLanguage(engine::World& world, std::string_view lang);

// The language names the game knows, the default first.
inline constexpr std::string_view kDefaultLanguage = "English";
// The saved setting that names the language.
inline constexpr std::string_view kLanguagePrefKey = "Language";

class CLangManager {
 public:
  explicit CLangManager(ILanguageManager* manager = nullptr) : LanguageManager(manager) {}
  std::string_view GetText(std::string_view key) const {
    return LanguageManager ? LanguageManager->GetText(key) : key;
  }
  ILanguageManager* LanguageManager;
};

class CTextManager {
 public:
  // The current world's translation of `key`; `key` itself without one. The view stays valid
  // while the key's storage and the world's tables live.
  static std::string_view GetText(std::string_view key);
  // Whether the current world's tables know `key` in any language (a text meant to be
  // translated, as opposed to a placeholder like "LV. 1" that the game overwrites).
  static bool IsKnown(std::string_view key);
};

}  // namespace entourage
