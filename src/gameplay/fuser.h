// The fusing station of the character-creation area. Tapped props drop their items into its
// slots in order; when every slot holds one, the first recipe (in list order) that the items
// satisfy becomes the new character's recipe: OnFuseSucceed carries it to the showroom, and
// the hand-over shows the result, dissolves the character on the stand into its new body,
// plays the creation effect and switches the scene to the play area, 1.55 x W after the fuse.
//
// Recipes match by membership (CRecipeSO::EvaluateRecipe): the items must be as many as the
// recipe's and each must occur in it. Items that match no recipe leave the station full and
// waiting; content is authored so that every combination the props allow matches one.
//
// ItemsToHide has three entries with fixed roles: [3] is shown when the fuse succeeds, [4]
// when the game starts (it holds the props), [5] is hidden when the creation effect plays.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "app/callback_list.h"
#include "gameplay/character_vocabulary.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace engine {
class ParticleEffect;
}

namespace entourage {

class CProductSpecificApp;

class CFuser : public engine::Component {
  ENGINE_TYPE(CFuser)
 public:
  static constexpr size_t kShownOnFuse = 3;
  static constexpr size_t kShownOnGameStart = 4;
  static constexpr size_t kHiddenOnEffect = 5;
  static constexpr size_t kItemsToHideCount = 6;

  // The fusing station; registered at creation, so the showroom finds it at its first frame
  // whatever the order of the two. None once its scene is gone.
  static inline engine::Ref<CFuser> Instance;

  // Design-time fields, in order.
  float WaitBeforeLoadingNextSceneSec = 0;  // W, the unit of the hand-over timing
  engine::Ref<engine::ParticleEffect> CreationEffect;
  std::vector<engine::Ref<engine::SceneObject>> ItemsToHide;
  std::vector<engine::Ref<engine::SceneObject>> Slots;  // their count is a recipe's length
  std::vector<engine::Ref<CRecipeSO>> Recipes;          // the search order

  // Run time.
  std::vector<EItemType> ingredients;  // in drop order
  int CurrentPlaceableSlotIndex = -1;  // the slot the last item went to
  engine::Ref<CRecipeSO> FuseItem;     // the fused recipe, or none
  // Raised once, after FuseItem is set; subscribe through SubscribeOnFuseSucceed to get it.
  CCallbackList OnFuseSucceed;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;

  // Appends; fuses when the list is exactly as long as Slots. The first levels' creation hint
  // counts down with it ("TAP 2 ITEMS", "TAP 1 ITEM") and goes once every slot is filled.
  void AddToIngredientsList(EItemType item_type);
  // Removes the first occurrence, if any.
  void RemoveFromIngredientsList(EItemType item_type);
  // Advances to the next slot (staying on the last one) and returns its position.
  glm::vec3 GetPlaceableSlot();
  // Steps the slot index back by one while it is at least 0.
  void ItemRemoved();

  // `owner` drops the callback once it is destroyed. Returns an id for the unsubscribe.
  int SubscribeOnFuseSucceed(std::function<void(CRecipeSO*)> callback,
                             engine::Object* owner = nullptr);
  void UnsubscribeOnFuseSucceed(int id) { OnFuseSucceed.Remove(id); }

  // On the application's game-started notification: the props are shown.
  void EnableItems();

  // Content check: every choice of Slots.size() items from `item_types` (repetition allowed,
  // since a prop can be tapped again; order ignored, since recipes match by membership) that
  // no recipe of the list accepts. Empty when the station can never get stuck.
  std::vector<std::vector<EItemType>> FindUnmatchedCombinations(
      std::span<const EItemType> item_types) const;

  CRecipeSO* GetFuseItem() const { return FuseItem.Get(); }
  // No item can be placed any more: every slot holds one, or the character is made.
  bool IsFull() const { return FuseItem || (!Slots.empty() && ingredients.size() >= Slots.size()); }
  const std::vector<EItemType>& GetIngredients() const { return ingredients; }
  bool IsHandingOver() const { return IsRoutineRunning(HandOver); }

  static void Operations(engine::OpTable& ops);

 private:
  void Fuse();
  void CountDownCreationHint();
  engine::Routine LoadNextScene();
  void SubscribeToGameStart();
  void SetItemActive(size_t index, bool active);
  void ReportField(std::string_view field, std::string_view message) const;

  engine::Ref<CProductSpecificApp> GameStartSource;  // the app EnableItems is subscribed to
  engine::RoutineHandle HandOver = 0;
};

}  // namespace entourage
