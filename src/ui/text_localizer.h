// Puts a widget tree's texts into the run's language: at creation every text under this
// object (inactive ones too) whose authored text has a letter in it is looked up by that text
// as its key; a text the tables do not know (a placeholder the game overwrites) stays as it
// is. With FitTexts each of those texts also gets a CTextFitter unless it has one or
// its scale belongs to an animation (CUIAnimations on the same object), so a longer
// translation shrinks to fit its widget.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

namespace entourage {

class CTextLocalizer : public engine::Component {
  ENGINE_TYPE(CTextLocalizer)
 public:
  bool FitTexts = true;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  static void Operations(engine::OpTable& ops);

  // Looks every collected text up again (after a language switch).
  void Localize();
  size_t GetTextCount() const { return Texts.size(); }

 private:
  struct Entry {
    engine::Ref<engine::Text> Widget;
    std::string Key;
  };
  std::vector<Entry> Texts;
};

}  // namespace entourage
