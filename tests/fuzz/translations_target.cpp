// A translation table (content/Languages/*.xml). A table that loads answers every key it holds
// in every language it names; one that does not load answers nothing, so the texts keep their
// keys; a missing key always answers with the key itself.
#include "fuzz/fuzz_support.h"
#include "ui/lang_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace entourage::fuzz;
  QuietLog();
  entourage::CLanguageManager manager;
  const bool loaded = manager.LoadFromText(Bytes(data, size), "Languages/Fuzz.xml");
  const entourage::CLangModel& model = manager.GetModel();
  if (!loaded) Require(model.GetItems().empty(), "a table that does not load adds nothing");
  for (const auto& [lang, items] : model.GetItems()) {
    manager.SetLanguage(lang);
    Require(manager.GetLanguage() == lang, "every language a table names can be chosen");
  }
  const std::string_view missing = "\x01 no such key \x02";
  Require(manager.GetText(missing) == missing, "a missing key answers with the key");
  return 0;
}
