// One created character: the template to spawn it from and the recipe it was fused from.
#pragma once

#include <string_view>

#include "gameplay/recipe_so.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

struct SCharacterData {
  static constexpr std::string_view kTypeName = "SCharacterData";

  engine::Ref<engine::SceneObject> PlayerTemplate;
  engine::Ref<CRecipeSO> Recipe;

  void Describe(engine::Fields& f) {
    f("PlayerTemplate", PlayerTemplate);
    f("Recipe", Recipe);
  }
  // Equal when both references name the same objects.
  bool operator==(const SCharacterData& other) const {
    return PlayerTemplate == other.PlayerTemplate && Recipe == other.Recipe;
  }
};

}  // namespace entourage
