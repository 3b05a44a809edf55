/*
 * Gathers dropped items until there are as many as slots, then looks for a fitting recipe and
 * starts the timed hand-over as a routine. The slot index and the ingredient list are separate
 * state: GetPlaceableSlot and ItemRemoved move only the index, AddToIngredientsList and
 * RemoveFromIngredientsList change only the list, so callers have to keep the two in step. The
 * list's length alone triggers the fuse. Once FuseItem is set it blocks any further fuse and is
 * what the subscribers receive.
 */
#include "gameplay/fuser.h"

#include <algorithm>
#include <string>

#include "app/game_manager_base.h"
#include "app/product_specific_app.h"
#include "gameplay/character_creator.h"
#include "gameplay/player_controller.h"
#include "gameplay/player_partners.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/render/particles.h"
#include "platform/ui/text.h"
#include "ui/lang_model.h"
#include "ui/touch_gesture_ui.h"

namespace entourage {

void CFuser::Describe(engine::Fields& f) {
  f("WaitBeforeLoadingNextSceneSec", WaitBeforeLoadingNextSceneSec);
  f("CreationEffect", CreationEffect);
  f("ItemsToHide", ItemsToHide);
  f("Slots", Slots);
  f("Recipes", Recipes);
}

void CFuser::Operations(engine::OpTable& ops) {
  ops("EnableItems", &CFuser::EnableItems);
  ops("ItemRemoved", &CFuser::ItemRemoved);
}

void CFuser::ReportField(std::string_view field, std::string_view message) const {
  engine::Log::Error("CFuser on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(message));
}

// ---- lifecycle -------------------------------------------------------------------------------

void CFuser::OnCreate() {
  Instance = this;
  // In late-load mode the level is switched on inside the application's StartLevel, which
  // raises the game-started notification right after: a first-frame subscription would miss it.
  SubscribeToGameStart();
  ingredients.reserve(Slots.size());  // a drop in play allocates nothing
}

void CFuser::OnFirstFrame() {
  // The content checks only report: play goes on, and the code that uses these lists copes with
  // short or empty ones.
  if (ItemsToHide.size() < kItemsToHideCount)
    ReportField("ItemsToHide", "needs " + std::to_string(kItemsToHideCount) + " entries, has " +
                                   std::to_string(ItemsToHide.size()) +
                                   "; the missing ones are skipped");
  if (Slots.empty())
    ReportField("Slots", "is empty; no item can be placed and nothing is ever fused");
  if (Recipes.empty()) ReportField("Recipes", "is empty; nothing is ever fused");
  if (ItemsToHide.size() > kHiddenOnEffect)
    if (const engine::SceneObject* hidden = ItemsToHide[kHiddenOnEffect].Get();
        hidden && GetSceneObject().IsDescendantOf(hidden))
      ReportField("ItemsToHide",
                  "entry 5 holds the fusing station itself; hiding it stops the hand-over");

  // Covers the case where no application instance existed yet in OnCreate.
  SubscribeToGameStart();
  // The notification may have gone out before this station existed (the game already runs).
  if (const CGameManagerBase* manager = CGameManagerBase::Instance.Get();
      manager && manager->GetIsGameRunning())
    EnableItems();
}

// GameStartSource remembers the application already subscribed to, so calling this from both
// lifecycle steps adds a single callback.
void CFuser::SubscribeToGameStart() {
  CProductSpecificApp* app = CProductSpecificApp::CProductSpecificAppInstance.Get();
  if (!app || GameStartSource == app) return;
  GameStartSource = app;
  app->OnGameStarted.Add([this] { EnableItems(); }, this);
}

// May run twice, from the notification and from OnFirstFrame; the second run just sets the same
// state again.
void CFuser::EnableItems() { SetItemActive(kShownOnGameStart, true); }

void CFuser::SetItemActive(size_t index, bool active) {
  if (index >= ItemsToHide.size()) return;
  if (engine::SceneObject* item = ItemsToHide[index].Get()) item->SetActive(active);
}

// ---- slots and ingredients -------------------------------------------------------------------

glm::vec3 CFuser::GetPlaceableSlot() {
  // Signed, because an empty Slots gives -1 here: the index then stays at -1 and the check below
  // catches it. With three slots, successive calls give 0, 1, 2 and then 2 again.
  const int last = static_cast<int>(Slots.size()) - 1;
  if (CurrentPlaceableSlotIndex < last) ++CurrentPlaceableSlotIndex;
  if (CurrentPlaceableSlotIndex < 0) {
    ReportField("Slots", "is empty; the item is placed on the station itself");
    return GetSceneObject().GetPosition();
  }
  const engine::SceneObject* slot = Slots[static_cast<size_t>(CurrentPlaceableSlotIndex)].Get();
  if (!slot) {
    ReportField("Slots", "entry " + std::to_string(CurrentPlaceableSlotIndex) +
                             " is not set; the item is placed on the station itself");
    return GetSceneObject().GetPosition();
  }
  return slot->GetPosition();
}

void CFuser::ItemRemoved() {
  // From 2 the index goes to 1, so the next GetPlaceableSlot hands out slot 2 again; at -1 the
  // next one is slot 0.
  if (CurrentPlaceableSlotIndex >= 0) --CurrentPlaceableSlotIndex;
}

void CFuser::AddToIngredientsList(EItemType item_type) {
  ingredients.push_back(item_type);
  CountDownCreationHint();
  // Tested for equality, so an item beyond the full count starts no new attempt. After a full set
  // that matched nothing, removing one item and adding another reaches the count again and gives
  // Fuse another try.
  if (ingredients.size() == Slots.size()) Fuse();
}

void CFuser::CountDownCreationHint() {
  const IPlayerHud* hud = FindPlayerPartner<IPlayerHud>(GetWorld());
  engine::SceneObject* hint = hud ? hud->GetTutorial() : nullptr;
  if (!hint || !hint->IsActiveSelf()) return;
  // The sizes are unsigned: with 3 slots and 4 ingredients a plain subtraction would wrap to a
  // huge number instead of 0.
  const size_t left = Slots.size() > ingredients.size() ? Slots.size() - ingredients.size() : 0;
  if (left == 0) {
    hint->SetActive(false);  // nothing more to tap
    return;
  }
  const CTouchGestureUI* gesture = hint->GetComponent<CTouchGestureUI>();
  if (engine::Text* title = gesture ? gesture->Title.Get() : nullptr)
    title->SetText(CTextManager::GetText(left == 1 ? std::string("TAP 1 ITEM")
                                                   : "TAP " + std::to_string(left) + " ITEMS"));
}

void CFuser::RemoveFromIngredientsList(EItemType item_type) {
  auto it = std::find(ingredients.begin(), ingredients.end(), item_type);
  if (it != ingredients.end()) ingredients.erase(it);
}

int CFuser::SubscribeOnFuseSucceed(std::function<void(CRecipeSO*)> callback,
                                   engine::Object* owner) {
  // The list's callbacks take no argument, so this wrapper reads FuseItem at the moment of the
  // raise, not when subscribing.
  return OnFuseSucceed.Add([this, call = std::move(callback)] { call(FuseItem.Get()); }, owner);
}

std::vector<std::vector<EItemType>> CFuser::FindUnmatchedCombinations(
    std::span<const EItemType> item_types) const {
  std::vector<EItemType> types(item_types.begin(), item_types.end());
  // Sorted and without duplicates, so a type passed in twice does not produce the same combination
  // twice.
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  std::vector<std::vector<EItemType>> unmatched;
  const size_t length = Slots.size();
  if (types.empty() || length == 0) return unmatched;

  // Non-decreasing index tuples: each multiset once.
  std::vector<size_t> pick(length, 0);
  std::vector<EItemType> items(length);
  // Two types A and B with two slots give AA, AB, BB. The count grows fast: 4 types in 3 slots
  // already make 20 combinations.
  while (true) {
    for (size_t i = 0; i < length; ++i) items[i] = types[pick[i]];
    const bool matched =
        std::any_of(Recipes.begin(), Recipes.end(), [&](const engine::Ref<CRecipeSO>& recipe) {
          return recipe && recipe->EvaluateRecipe(items);
        });
    if (!matched) unmatched.push_back(items);
    // Finds the rightmost position not yet at the last type, raises it and sets everything after
    // it to the same value, which keeps the tuple non-decreasing. With three types, 0,2,2 becomes
    // 1,1,1. When every position is at the last type, i reaches 0 and the search ends.
    size_t i = length;
    while (i > 0 && pick[i - 1] == types.size() - 1) --i;
    if (i == 0) break;
    const size_t next = pick[i - 1] + 1;
    for (size_t j = i - 1; j < length; ++j) pick[j] = next;
  }
  return unmatched;
}

// ---- fusing and the hand-over ----------------------------------------------------------------

void CFuser::Fuse() {
  if (FuseItem) return;  // one character per creation area: a second hand-over would switch twice
  for (const engine::Ref<CRecipeSO>& candidate : Recipes) {
    CRecipeSO* recipe = candidate.Get();
    if (!recipe || !recipe->EvaluateRecipe(ingredients)) continue;
    // Must precede the raise, since the subscribers' wrappers read it there.
    FuseItem = recipe;
    OnFuseSucceed.Raise();
    HandOver = StartRoutine(LoadNextScene());
    return;
  }
}

engine::Routine CFuser::LoadNextScene() {
  // Read once, so changing the field during the hand-over has no effect. With W = 2 the steps
  // after the start come at 0.5, 1.5 and 3.1 seconds.
  const double w = WaitBeforeLoadingNextSceneSec;
  SetItemActive(kShownOnFuse, true);
  co_await engine::Wait(0.25 * w);

  // Looked up after the wait rather than held across it, as the character may change meanwhile;
  // without one the hand-over still continues.
  if (CPlayerController* shown = CCharacterCreator::PlayerController.Get())
    shown->DisolveBodies();
  else
    engine::Log::Error("CFuser on \"" + GetSceneObject().GetPath() +
                       "\": no character on the showroom stand to dissolve");
  co_await engine::Wait(0.5 * w);

  if (engine::ParticleEffect* effect = CreationEffect.Get()) effect->Play();
  SetItemActive(kHiddenOnEffect, false);
  co_await engine::Wait(w / 1.25);

  // Switching the creation area off stops this routine: nothing may follow.
  if (CProductSpecificLevelManager* level =
          CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get())
    level->SwitchLevels();
  else
    engine::Log::Error("CFuser on \"" + GetSceneObject().GetPath() +
                       "\": there is no level manager to switch to the play area");
}

}  // namespace entourage
