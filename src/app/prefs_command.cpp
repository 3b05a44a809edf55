/*
 * Implements the list, get, set, delete and clear actions on the global preference store. Each
 * changing action alters the store in memory first and then goes through SaveOrReport, whose
 * result becomes the exit code. PrefsSet settles the entry's kind before it parses the value, so
 * text that does not fit is rejected before the store is touched.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "app/pref_keys.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

// Accepts the text only if all of it is one number that fits N: "12" gives 12, while "12abc" stops
// at the "a" and gives nullopt, as does 3000000000 for a 32-bit int.
template <class N>
std::optional<N> ParseWhole(std::string_view text) {
  // std::from_chars does not accept a leading plus sign, so "+5" is reduced to "5" first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  N value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void PrintEntry(const engine::Prefs& prefs, const std::string& key, std::ostream& out) {
  out << key << '\t' << engine::Prefs::KindName(prefs.GetKind(key)) << '\t'
      << prefs.GetValueText(key).value_or("") << '\n';
}

int SaveOrReport(engine::Prefs& prefs, std::ostream& out) {
  // An empty path means there is nowhere to save, which gets its own message instead of a write
  // failure.
  if (prefs.GetFilePath().empty()) {
    out << "prefs: no data folder is set; the change was not saved\n";
    return 1;
  }
  if (!prefs.Save()) {
    out << "prefs: could not write " << prefs.GetFilePath() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int PrefsList(std::ostream& out) {
  const engine::Prefs& prefs = engine::Prefs::Global();
  for (const std::string& key : prefs.Keys()) PrintEntry(prefs, key, out);
  return 0;
}

int PrefsGet(std::string_view key, std::ostream& out) {
  const engine::Prefs& prefs = engine::Prefs::Global();
  if (!prefs.HasKey(key)) {
    out << "prefs: no entry \"" << key << "\"\n";
    return 1;
  }
  PrintEntry(prefs, std::string(key), out);
  return 0;
}

int PrefsSet(std::string_view key, std::string_view value_text, std::ostream& out) {
  if (key.empty()) {
    out << "prefs: the key is empty\n";
    return 1;
  }
  engine::Prefs& prefs = engine::Prefs::Global();
  engine::PrefKind kind = prefs.GetKind(key);
  // The stored kind takes precedence; the catalogue is asked only when the key has no entry yet.
  if (kind == engine::PrefKind::None) kind = pref_keys::CatalogueKind(key);
  if (kind == engine::PrefKind::None) {
    // A misspelt key would otherwise quietly become a new entry that nothing reads.
    out << "prefs: warning: \"" << key << "\" is not a key the game knows; storing it anyway\n";
    // Int is tried before float because whole numbers parse as both: "7" becomes an int, "7.5" a
    // float, and 3000000000, too large for the int, also a float.
    if (ParseWhole<std::int32_t>(value_text))
      kind = engine::PrefKind::Int;
    else if (ParseWhole<float>(value_text))
      kind = engine::PrefKind::Float;
    else
      kind = engine::PrefKind::Text;
  }
  switch (kind) {
    case engine::PrefKind::Int: {
      const std::optional<std::int32_t> v = ParseWhole<std::int32_t>(value_text);
      if (!v) {
        out << "prefs: \"" << key << "\" holds an int; \"" << value_text << "\" is not one\n";
        return 1;
      }
      prefs.SetInt(key, *v);
      break;
    }
    case engine::PrefKind::Float: {
      const std::optional<float> v = ParseWhole<float>(value_text);
      if (!v) {
        out << "prefs: \"" << key << "\" holds a float; \"" << value_text << "\" is not one\n";
        return 1;
      }
      prefs.SetFloat(key, *v);
      break;
    }
    case engine::PrefKind::Text:
    // None has been replaced by a concrete kind above; the label only completes the switch.
    case engine::PrefKind::None:
      prefs.SetString(key, value_text);
      break;
  }
  const int saved = SaveOrReport(prefs, out);
  // The entry is echoed from the store, so the output shows the kind and value it now holds.
  if (saved == 0) PrintEntry(prefs, std::string(key), out);
  return saved;
}

int PrefsDelete(std::string_view key, std::ostream& out) {
  engine::Prefs& prefs = engine::Prefs::Global();
  if (!prefs.HasKey(key)) {
    out << "prefs: no entry \"" << key << "\"\n";
    return 1;
  }
  prefs.DeleteKey(key);
  return SaveOrReport(prefs, out);
}

int PrefsClear(std::ostream& out) {
  engine::Prefs& prefs = engine::Prefs::Global();
  // Counted before DeleteAll, since afterwards there would be nothing left to count.
  const size_t count = prefs.Keys().size();
  prefs.DeleteAll();
  const int saved = SaveOrReport(prefs, out);
  out << "prefs: deleted " << count << " entries\n";
  return saved;
}

}  // namespace entourage
