// Gives a group of bystanders the player's own recipe, so they match the player's character
// completely, and shows the decoration of the recipe's first item.
#pragma once

#include <vector>

#include "gameplay/created_character_data_holder_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CAIController;

class CSolutionAssigner : public engine::Component {
  ENGINE_TYPE(CSolutionAssigner)
 public:
  // Design-time fields, in order.
  std::vector<engine::Ref<engine::SceneObject>> Desks;  // by EItemType
  std::vector<engine::Ref<CAIController>> Followers;
  engine::Ref<CCreatedCharacterDataHolderSO> CharacterData;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;

 private:
  void ReportField(std::string_view field, std::string_view message) const;
};

}  // namespace entourage
