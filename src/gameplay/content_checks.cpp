/*
 * Finds fusing stations whose slots could be filled with items that no recipe takes. Collect walks
 * the object tree once, gathering the stations and the distinct item types of the props.
 * CheckCreationStations then asks each station which combinations its recipes miss and appends one
 * load error for each.
 */
#include "gameplay/content_checks.h"

#include <algorithm>

#include "gameplay/combinable_item.h"
#include "gameplay/fuser.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/scene_object.h"

namespace entourage {
namespace {

struct SStations {
  std::vector<const CFuser*> Fusers;
  std::vector<EItemType> ItemTypes;  // distinct, in the order first met
};

// Walked with an explicit stack: a loaded tree is bounded, but the walk need not rely on it.
SStations Collect(const engine::SceneObject& root) {
  SStations found;
  std::vector<const engine::SceneObject*> pending{&root};
  while (!pending.empty()) {
    const engine::SceneObject* object = pending.back();
    pending.pop_back();
    for (const auto& component : object->GetComponents()) {
      if (const auto* fuser = dynamic_cast<const CFuser*>(component.get()))
        found.Fusers.push_back(fuser);
      if (const auto* item = dynamic_cast<const CCombinableItem*>(component.get())) {
        const EItemType type = item->GetItemId();
        if (std::find(found.ItemTypes.begin(), found.ItemTypes.end(), type) ==
            found.ItemTypes.end())
          found.ItemTypes.push_back(type);
      }
    }
    // Children are pushed last to first so that they are popped in order: for A, B, C the stack
    // receives C, B, A and gives back A. The item types are therefore met in tree order.
    for (size_t i = object->GetChildCount(); i-- > 0;) pending.push_back(object->GetChild(i));
  }
  return found;
}

std::string Names(const std::vector<EItemType>& items) {
  std::string text;
  for (EItemType item : items) {
    if (!text.empty()) text += ", ";
    text += std::string(engine::EnumName(item));
  }
  return text;
}

}  // namespace

void CheckCreationStations(const std::string& file, const engine::SceneObject& root,
                           std::vector<engine::LoadError>& errors) {
  const SStations stations = Collect(root);
  // Without props there is nothing to fill the slots with, so stations alone give no errors.
  if (stations.ItemTypes.empty()) return;
  for (const CFuser* fuser : stations.Fusers) {
    for (const std::vector<EItemType>& gap : fuser->FindUnmatchedCombinations(stations.ItemTypes))
      errors.push_back(
          {file, fuser->GetSceneObject().GetPath(), "CFuser.Recipes",
           "no recipe accepts " + Names(gap) + ", which the props allow: creation would be stuck"});
  }
}

}  // namespace entourage
