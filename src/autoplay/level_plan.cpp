/*
 * Works out what the best character can achieve in a level by counting, without playing it.
 * Bystanders, gates and the emitter are read from the scene, and each recipe the station can fuse
 * is scored by how many bystanders it attracts. The top scorers are then taken through the gates
 * in order of z, with tolls subtracted on the way, so the gates have to be sorted before that
 * pass. Whatever stands in the way of a win is collected as text in the plan, which can be written
 * out as JSON.
 */
#include "autoplay/level_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "autoplay/level_view.h"
#include "autoplay/recipe_planner.h"
#include "gameplay/door_controller.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/fuser.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/recipe_so.h"
#include "gameplay/scarice_door.h"
#include "gameplay/solution_assigner.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace entourage {

namespace {

struct SPlanBystander {
  SBystanderView View;
  float Z = 0;
};

std::vector<SPlanBystander> ReadBystanders(engine::World& world) {
  // Searches with true include inactive objects, so a play area that is not switched on yet is
  // still read. Without a play area the followers of the whole scene are used.
  const CProductSpecificLevelManager* level =
      world.FindObjectOfType<CProductSpecificLevelManager>(true);
  const engine::SceneObject* play = level ? level->PlayLevel.Get() : nullptr;
  const std::vector<CFeromenFollower*> followers =
      play ? play->GetComponentsInChildren<CFeromenFollower>(true)
           : world.FindObjectsOfType<CFeromenFollower>(true);
  const std::vector<CSolutionAssigner*> assigners =
      world.FindObjectsOfType<CSolutionAssigner>(true);
  std::vector<SPlanBystander> out;
  for (const CFeromenFollower* follower : followers)
    out.push_back(
        {ViewOfBystander(assigners, *follower), follower->GetSceneObject().GetPosition().z});
  return out;
}

// Every recipe a tap sequence can fuse: each choice of the station's slot count of items,
// repetition allowed, in station order of first appearance.
std::vector<const CRecipeSO*> FusableRecipes(const CFuser& fuser) {
  std::vector<const CRecipeSO*> recipes;
  for (const engine::Ref<CRecipeSO>& recipe : fuser.Recipes) recipes.push_back(recipe.Get());
  const size_t slots = fuser.Slots.size();
  std::vector<const CRecipeSO*> out;
  if (slots == 0) return out;
  // Holds one item number per slot, never decreasing from left to right, so each combination is
  // tried once whatever its order. With 3 item types and 2 slots that is 00, 01, 02, 11, 12, 22:
  // six choices instead of nine.
  std::vector<int> pick(slots, 0);
  std::vector<EItemType> items(slots);
  while (true) {
    // Relies on the item types being numbered from 0 to kItemTypeCount - 1 without gaps.
    for (size_t i = 0; i < slots; ++i) items[i] = static_cast<EItemType>(pick[i]);
    const CRecipeSO* fused = FusedRecipe(items, recipes);
    // Different choices of items can lead to the same recipe, which is kept once.
    if (fused && std::find(out.begin(), out.end(), fused) == out.end()) out.push_back(fused);
    // The next non-decreasing choice.
    size_t i = slots;
    while (i > 0 && pick[i - 1] == kItemTypeCount - 1) --i;
    // Every slot is at the last item type, so all choices have been tried.
    if (i == 0) break;
    // Raises the last slot that still can be raised and resets those after it to the same value.
    // With 3 item types, (0, 2) becomes (1, 1), because (1, 0) would repeat (0, 1).
    ++pick[i - 1];
    for (size_t j = i; j < slots; ++j) pick[j] = pick[i - 1];
  }
  // The search above finds recipes in order of item numbers; this puts them back in the order of
  // the station's list.
  std::sort(out.begin(), out.end(), [&](const CRecipeSO* a, const CRecipeSO* b) {
    return std::find(recipes.begin(), recipes.end(), a) <
           std::find(recipes.begin(), recipes.end(), b);
  });
  return out;
}

float TouchZ(const engine::SceneObject& gate) {
  // The first trigger collider decides, by its lowest z, the edge a crowd moving towards higher z
  // meets first. A gate without a trigger falls back to its own position.
  for (const engine::Collider* collider : gate.GetComponentsOnObject<engine::Collider>())
    if (collider->IsTrigger) return collider->ComputeWorldShape().Min.z;
  return gate.GetPosition().z;
}

std::vector<SGatePlan> ReadGates(engine::World& world) {
  std::vector<SGatePlan> gates;
  for (const CDoorController* door : world.FindObjectsOfType<CDoorController>(true)) {
    const engine::SceneObject& object = door->GetSceneObject();
    // The last two values are placeholders until SettleGates fills them in.
    gates.push_back({'D', object.GetPosition().z, TouchZ(object), door->OpenLimit, 0, false});
  }
  for (const CScariceDoor* toll : world.FindObjectsOfType<CScariceDoor>(true)) {
    const engine::SceneObject& object = toll->GetSceneObject();
    gates.push_back({'T', object.GetPosition().z, TouchZ(object), toll->SacrificeAmount, 0, false});
  }
  // Being stable, the sort leaves a door ahead of a toll at the same z, because the doors were
  // added first.
  std::stable_sort(gates.begin(), gates.end(),
                   [](const SGatePlan& a, const SGatePlan& b) { return a.Z < b.Z; });
  return gates;
}

SEmitterView ReadEmitter(engine::World& world) {
  const CFeromenSupplier* emitter = world.FindObjectOfType<CFeromenSupplier>(true);
  return emitter ? SEmitterView{emitter->IgnoreGender, emitter->GetGender()} : SEmitterView{};
}

// With a door at z 40 asking 10 when 8 are available, the line reads "Level01: the D at z=40 asks
// 10 of 8 followers the best recipe can have".
std::string TooMuch(const std::string& scene, const SGatePlan& gate, int have) {
  return fmt::format("{}: the {} at z={:g} asks {} of {} followers the best recipe can have", scene,
                     gate.Kind, gate.Z, gate.Count, have);
}

// Which gates the best recipes pass, in order, and who is left at the finish.
void SettleGates(std::span<const SPlanBystander> bystanders, std::span<const CRecipeSO* const> best,
                 const SEmitterView& emitter, int total, SLevelPlan& plan) {
  // Followers lost to the tolls passed so far.
  int taken = 0;
  plan.Winnable = !best.empty();
  for (SGatePlan& gate : plan.Gates) {
    // Starts at the maximum so the first recipe's count replaces it. With no recipe it would stay
    // there, hence the zero chosen below.
    int gathered = std::numeric_limits<int>::max();
    for (const CRecipeSO* recipe : best) {
      int count = 0;
      for (const SPlanBystander& b : bystanders)
        count += b.Z < gate.TouchZ && Attracts(*recipe, b.View, emitter) ? 1 : 0;
      // Recipes that tie over the whole level can differ at a single gate. If one has gathered 7
      // by here and another 5, the gate is judged with 5, so the verdict holds for either.
      gathered = std::min(gathered, count);
    }
    gate.Gathered = best.empty() ? 0 : gathered;
    const int have = gate.Gathered - taken;
    // The comparison is strict. With 8 gathered and 3 already paid, 5 remain: a count of 4 passes
    // and a count of 5 does not. For a toll this means at least one follower is left.
    gate.Passable = gate.Count < have;
    // A toll is deducted even when it cannot be passed, so the figures of later gates assume it
    // was paid and what remains may be negative.
    if (gate.Kind == 'T') taken += gate.Count;
    if (!gate.Passable) {
      plan.Winnable = false;
      plan.Problems.push_back(TooMuch(plan.Scene, gate, have));
    }
  }
  // The total covers the whole level, including bystanders beyond the last gate: 20 attracted with
  // tolls of 3 and 4 leave 13.
  plan.FinalFollowers = total - taken;
  if (plan.FinalFollowers < 1) {
    plan.Winnable = false;
    plan.Problems.push_back(plan.Scene + ": nobody would be left at the finish");
  }
}

}  // namespace

SLevelPlan PlanLevel(engine::World& world) {
  SLevelPlan plan;
  plan.Scene = world.GetActiveSceneName();
  plan.LineUpSpacing = CProductSpecificLevelManager::kLineUpSpacing;
  const std::vector<SPlanBystander> bystanders = ReadBystanders(world);
  plan.Bystanders = static_cast<int>(bystanders.size());
  const SEmitterView emitter = ReadEmitter(world);
  const CFuser* fuser = world.FindObjectOfType<CFuser>(true);
  const std::vector<const CRecipeSO*> recipes =
      fuser ? FusableRecipes(*fuser) : std::vector<const CRecipeSO*>{};
  int most = 0;
  for (const CRecipeSO* recipe : recipes) {
    int count = 0;
    for (const SPlanBystander& b : bystanders) count += Attracts(*recipe, b.View, emitter) ? 1 : 0;
    plan.Scores.push_back({recipe->GetName(), count});
    most = std::max(most, count);
  }
  std::vector<const CRecipeSO*> best;
  // Scores has the same order as the recipes, so one index serves both. Ties are all kept, and if
  // nobody is attracted by any recipe, every recipe ties at 0.
  for (size_t i = 0; i < recipes.size(); ++i)
    if (plan.Scores[i].Attracted == most) {
      best.push_back(recipes[i]);
      plan.Best.push_back(recipes[i]->GetName());
    }
  // Planning goes on without a station: the gates are still listed, each with 0 gathered, and the
  // plan ends as not winnable.
  if (!fuser) plan.Problems.push_back(plan.Scene + ": no fusing station, no character to plan");
  plan.Gates = ReadGates(world);
  SettleGates(bystanders, best, emitter, most, plan);
  return plan;
}

std::string LevelPlanJson(const SLevelPlan& plan) {
  // The ordered variant writes keys in the order they are added here, where the plain json type
  // would sort them.
  nlohmann::ordered_json out;
  out["scene"] = plan.Scene;
  out["bystanders"] = plan.Bystanders;
  // Created as an object so that a plan without scores gives {} and not null; the gates array
  // below does the same with [].
  nlohmann::ordered_json scores = nlohmann::ordered_json::object();
  for (const SRecipeScore& s : plan.Scores) scores[s.Recipe] = s.Attracted;
  out["scores"] = scores;
  out["best"] = plan.Best;
  nlohmann::ordered_json gates = nlohmann::ordered_json::array();
  // The kind is turned into a string because a bare char would be stored as a number.
  for (const SGatePlan& g : plan.Gates)
    gates.push_back({{"kind", std::string(1, g.Kind)},
                     {"z", g.Z},
                     {"touchZ", g.TouchZ},
                     {"count", g.Count},
                     {"gathered", g.Gathered},
                     {"passable", g.Passable}});
  out["gates"] = gates;
  out["finalFollowers"] = plan.FinalFollowers;
  out["lineUpSpacing"] = plan.LineUpSpacing;
  out["winnable"] = plan.Winnable;
  out["problems"] = plan.Problems;
  return out.dump(2);
}

}  // namespace entourage
