/*
 * Creation walks the widget tree once, storing each text that has a letter together with its
 * authored wording, then translates them. The stored wording stays the lookup key, so Localize()
 * can run again after the shown text has changed.
 */
#include "ui/text_localizer.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/fields.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"
#include "ui/lang_model.h"
#include "ui/text_fitter.h"
#include "ui/ui_animations.h"

namespace entourage {
namespace {

// Bytes from 0x80 up count as letters, so UTF-8 text in other scripts passes, while "12:30" does
// not. The unsigned cast matters because isalpha is undefined for negative values.
bool HasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
  });
}

}  // namespace

void CTextLocalizer::Describe(engine::Fields& f) { f("FitTexts", FitTexts); }

void CTextLocalizer::Operations(engine::OpTable& ops) {
  ops("Localize", &CTextLocalizer::Localize);
}

void CTextLocalizer::OnCreate() {
  Texts.clear();
  for (engine::Text* text : GetSceneObject().GetComponentsInChildren<engine::Text>(true)) {
    if (HasLetter(text->GetText())) Texts.push_back({text, text->GetText()});
    engine::SceneObject& owner = text->GetSceneObject();
    // This is decided for texts without letters too, as a number can also outgrow its rect.
    if (FitTexts && !owner.GetComponent<CTextFitter>() && !owner.GetComponent<CUIAnimations>())
      owner.AddComponent<CTextFitter>();
  }
  Localize();
}

void CTextLocalizer::Localize() {
  for (Entry& entry : Texts)
    if (engine::Text* text = entry.Widget.Get())
      if (CTextManager::IsKnown(entry.Key)) text->SetText(CTextManager::GetText(entry.Key));
}

}  // namespace entourage
