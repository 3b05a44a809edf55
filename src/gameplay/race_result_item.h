// One row of the race results board: place, flag, name and score, a marker for the player's
// own row and a gold, silver or bronze medal for the first three places.
#pragma once

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace entourage {

class CRaceResultItem : public engine::Component {
  ENGINE_TYPE(CRaceResultItem)
 public:
  engine::Ref<engine::Text> PlaceText;
  engine::Ref<engine::Image> FlagImage;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> ScoreText;
  // The row template authors these switched off; filling a row writes every one of them.
  engine::Ref<engine::Image> PlayerImage;
  engine::Ref<engine::Image> GoldMedal;
  engine::Ref<engine::Image> SilverMedal;
  engine::Ref<engine::Image> BronzeMedal;

  void Describe(engine::Fields& f) override;

  // Unassigned widgets are skipped. Each marker is switched on or off, never just on, so a
  // row that is filled again does not keep the medal of its last place.
  void SetRaceResultItemValues(int place, std::string_view flag, std::string_view name, int score,
                               bool is_player);
};

}  // namespace entourage
