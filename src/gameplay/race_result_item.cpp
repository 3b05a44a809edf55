/*
 * Writes one racer's result into the widgets of a row. SetRaceResultItemValues takes plain values
 * and goes through Show and Write, which pass over an empty reference, so a row template may leave
 * out widgets it does not use.
 */
#include "gameplay/race_result_item.h"

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace entourage {
namespace {

void Show(const engine::Ref<engine::Image>& image, bool on) {
  if (engine::Image* i = image.Get()) i->SetEnabled(on);
}

void Write(const engine::Ref<engine::Text>& text, std::string_view value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

void CRaceResultItem::Describe(engine::Fields& f) {
  f("PlaceText", PlaceText);
  f("FlagImage", FlagImage);
  f("NameText", NameText);
  f("ScoreText", ScoreText);
  f("PlayerImage", PlayerImage);
  f("GoldMedal", GoldMedal);
  f("SilverMedal", SilverMedal);
  f("BronzeMedal", BronzeMedal);
}

void CRaceResultItem::SetRaceResultItemValues(int place, std::string_view flag,
                                              std::string_view name, int score, bool is_player) {
  // The three tests exclude each other: place 2 lights only the silver medal, and place 4 switches
  // all three off.
  Show(GoldMedal, place == 1);
  Show(SilverMedal, place == 2);
  Show(BronzeMedal, place == 3);
  Show(PlayerImage, is_player);
  Write(PlaceText, std::to_string(place));
  // The flag text is handed on as the sprite's name, not as something to display.
  if (engine::Image* i = FlagImage.Get()) i->SetSprite(flag);
  Write(NameText, name);
  Write(ScoreText, std::to_string(score));
}

}  // namespace entourage
