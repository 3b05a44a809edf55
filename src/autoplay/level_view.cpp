/*
 * Turns the live scene into a flat SLevelView that the bot can plan on without touching game
 * objects. ReadLevel empties the view, then runs the character, bystander, gate, volume and finish
 * readers in turn, each adding its part to the same view. The character comes first because the
 * volume reader uses the wall mask and height it stores. ReadPlayer repeats only the character
 * step between full readings. ViewOfBystander is also open to other callers, so a bystander's
 * wants are worked out in one place.
 */
#include "autoplay/level_view.h"

#include <string_view>
#include <utility>

#include "autoplay/scene_lists.h"
#include "gameplay/ai_controller.h"
#include "gameplay/door_controller.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/finish_line.h"
#include "gameplay/neutor_changer.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/scarice_door.h"
#include "gameplay/slippery_floor.h"
#include "gameplay/solution_assigner.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace entourage {

namespace {

// On a slippery layer, this tag alone makes a floor wet; its CSlipperyFloor component is asked
// only about being dry.
constexpr std::string_view kWetTag = "Water";
// A wall must reach this far above and below the wall ray to stop it; a floor whose top is
// level with the character's feet does not.
constexpr float kWallRayTolerance = 0.05f;

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

// Drops the height and keeps the footprint: a shape from (1, 0, 2) to (3, 4, 6) becomes the
// rectangle (1, 2) to (3, 6).
SGroundRect AreaOf(const engine::Collider& collider) {
  const engine::WorldShape shape = collider.ComputeWorldShape();
  return {Ground(shape.Min), Ground(shape.Max)};
}

// A collider queued for destruction is left out even while still enabled, so the view does not
// plan around something about to vanish.
bool IsLive(const engine::Collider& collider) {
  return collider.IsActiveAndEnabled() && !collider.IsDestroyQueued();
}

// The gate's own trigger volume, on its object or below it.
const engine::Collider* TriggerOf(const engine::SceneObject& object) {
  // The first live trigger in the order the engine lists them wins; further triggers on the same
  // gate are ignored.
  for (const engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>())
    if (collider->IsTrigger && IsLive(*collider)) return collider;
  return nullptr;
}

// Without a trigger the gate still gets an area the path search can aim at: a square one unit
// wide, so an object at (4, 7) gives (3.5, 6.5) to (4.5, 7.5).
SGroundRect AreaOrPoint(const engine::SceneObject& object, const engine::Collider* collider) {
  if (collider) return AreaOf(*collider);
  return SGroundRect::Around(Ground(object.GetPosition()), 0.5f);
}

// Looks on the follower's own object first, then on its direct parent and no higher. Null when
// neither carries a controller, which callers must allow for.
const CAIController* CharacterOf(const CFeromenFollower& follower) {
  const engine::SceneObject& object = follower.GetSceneObject();
  if (const CAIController* own = object.GetComponent<CAIController>()) return own;
  if (const engine::SceneObject* parent = object.GetParent())
    return parent->GetComponent<CAIController>();
  return nullptr;
}

bool IsSolutionAssigned(std::span<CSolutionAssigner* const> assigners,
                        const CAIController* character) {
  // Without this test a null character would match an assigner entry that holds nothing, and the
  // bystander would wrongly count as assigned.
  if (!character) return false;
  for (const CSolutionAssigner* assigner : assigners)
    for (const engine::Ref<CAIController>& assigned : assigner->Followers)
      if (assigned.Get() == character) return true;
  return false;
}

// Null both when the player has no supplier and when the supplier is of another type, so every
// caller tests the result.
CFeromenSupplier* EmitterOf(const CPlayerController& player) {
  return dynamic_cast<CFeromenSupplier*>(player.FeromenSupplier.Get());
}

// Shared by ReadLevel and ReadPlayer. With no emitter, EffectRadius and Slipped are not written
// and keep what the view held, so a caller has to reset them beforehand if old values matter.
void ReadCharacter(const CPlayerController& player, const CProductSpecificLevelManager& level,
                   SLevelView& view) {
  const glm::vec3 at = player.GetSceneObject().GetPosition();
  view.HasPlayer = true;
  view.CanMove = player.CanMove && player.IsActiveAndEnabled();
  view.FreeJoystick = player.IsFreeJoystick;
  view.Player = Ground(at);
  view.PlayerHeight = at.y;
  view.Speed = player.Speed;
  view.WallMask = player.GetWallMask();
  view.Followers = level.GetFollowerCount();
  if (const CFeromenSupplier* emitter = EmitterOf(player)) {
    view.EffectRadius = emitter->EffectRadius;
    view.Slipped = !emitter->CanAttract;
  }
}

// Bystanders are listed even without an emitter; can_attract then stays false and none of them is
// marked attractable.
void ReadBystanders(engine::World& world, const CFeromenSupplier* emitter,
                    const CProductSpecificLevelManager& level, SLevelView& view) {
  SEmitterView pheromone;
  float strength = 0;
  std::span<const EItemType> items;
  bool can_attract = false;
  if (emitter) {
    pheromone = {emitter->IgnoreGender, emitter->GetGender()};
    strength = emitter->GetFeromenStrength();
    items = emitter->GetComperationItems();
    can_attract = emitter->CanAttract && emitter->IsActiveAndEnabled();
  }
  // Looked up once per reading: a scene walk per bystander made the bot's reading cost grow
  // with bystanders times objects.
  const std::span<CSolutionAssigner* const> assigners =
      SceneComponents<CSolutionAssigner>(world, true);
  for (const CFeromenFollower* follower : SceneComponents<CFeromenFollower>(world)) {
    const engine::SceneObject& object = follower->GetSceneObject();
    SBystanderSpot spot;
    spot.Id = object.GetId();
    const engine::Collider* volume = follower->DetectionCollider.Get();
    spot.Position = volume ? AreaOf(*volume).Center() : Ground(object.GetPosition());
    // Either sign is enough: being in the level's list, or having left the idle state before the
    // list knows of it.
    spot.Following = level.IsInTheList(&object) || follower->GetState() != EFollowerState::Idle;
    // The pheromone finds bystanders by their volume, which must sit on the bystander itself.
    const bool reachable = volume && &volume->GetSceneObject() == &object && IsLive(*volume) &&
                           follower->CanBeAttracted;
    // The cheap tests come first, so ViewOfBystander, which scans the assigners and copies a list
    // of wants, runs only for bystanders that could be attracted now.
    spot.Attractable = !spot.Following && reachable && can_attract &&
                       Attracts(items, strength, ViewOfBystander(assigners, *follower), pheromone);
    view.Bystanders.push_back(spot);
  }
}

// Gates are listed open or closed, but their walls only while closed. ReadVolumes may add the same
// wall again, so Walls can hold duplicates and its size is no count of obstacles.
void ReadGates(engine::World& world, SLevelView& view) {
  for (const CDoorController* gate : SceneComponents<CDoorController>(world)) {
    const engine::SceneObject& object = gate->GetSceneObject();
    view.Gates.push_back({object.GetId(), AreaOrPoint(object, TriggerOf(object)), gate->OpenLimit,
                          gate->IsOpen(), gate->HasTriggered});
    // A closed gate stops the character whatever layer its wall is on.
    if (const engine::SceneObject* wall = gate->Wall.Get();
        wall && wall->IsActiveInHierarchy() && !gate->IsOpen())
      for (const engine::Collider* collider : wall->GetComponentsInChildren<engine::Collider>())
        if (IsLive(*collider)) view.Walls.push_back(AreaOf(*collider));
  }
  for (const CScariceDoor* gate : SceneComponents<CScariceDoor>(world)) {
    // A gate in the middle of a sacrifice is no target for now; ReadVolumes still keeps its
    // colliders out of Walls.
    if (gate->IsSacrificing()) continue;
    const engine::SceneObject& object = gate->GetSceneObject();
    view.Sacrifices.push_back(
        {object.GetId(), AreaOrPoint(object, TriggerOf(object)), gate->SacrificeAmount});
  }
}

// Keeps the player's body and the bystanders from becoming walls, which would block the very cells
// the bot starts from or heads for. A null player_root skips only the first test.
bool BelongsToCharacter(const engine::SceneObject& object, const engine::SceneObject* player_root) {
  if (player_root && (&object == player_root || object.IsDescendantOf(player_root))) return true;
  return object.GetComponentInParent<CFeromenFollower>() != nullptr;
}

// One pass sorts colliders into floors and walls, and one collider may be both. It reads WallMask
// and PlayerHeight from the view, so ReadCharacter must have run; with no player their defaults
// apply.
void ReadVolumes(engine::World& world, const CFeromenSupplier* emitter,
                 const engine::SceneObject* player_root, SLevelView& view) {
  const engine::LayerMask slippery =
      emitter ? emitter->GetSlipperyMask() : engine::LayerMask::None();
  for (const engine::Collider* collider : SceneComponents<engine::Collider>(world)) {
    if (!IsLive(*collider)) continue;
    const engine::SceneObject& object = collider->GetSceneObject();
    const int layer = object.GetLayer();
    if (slippery.Contains(layer)) {
      const CSlipperyFloor* floor = object.GetComponent<CSlipperyFloor>();
      const bool wet = object.CompareTag(kWetTag);
      // A slippery-layer volume that is neither tagged wet nor reported dry is not listed as a
      // floor, but it can still count as a wall below.
      if (wet || (floor && floor->IsDry())) view.Floors.push_back({AreaOf(*collider), wet});
    }
    // What stops the character: its wall layers, as its wall ray sees them, and every other
    // solid volume a player would not try to walk through (a sacrifice gate is walked into).
    const bool obstacle = view.WallMask.Contains(layer) || !collider->IsTrigger;
    if (!obstacle || BelongsToCharacter(object, player_root) ||
        object.GetComponentInParent<CScariceDoor>())
      continue;
    const engine::WorldShape shape = collider->ComputeWorldShape();
    // With the character at height 1, a floor whose top is at 1 is skipped, as is a beam starting
    // at 2, while a wall from 0 to 3 is kept.
    if (shape.Max.y <= view.PlayerHeight + kWallRayTolerance ||
        shape.Min.y >= view.PlayerHeight - kWallRayTolerance)
      continue;
    view.Walls.push_back({Ground(shape.Min), Ground(shape.Max)});
  }
}

void ReadFinish(const CProductSpecificLevelManager& level, SLevelView& view) {
  const CFinishLine* finish = level.FinishLine.Get();
  if (!finish) finish = CFinishLine::Instance.Get();
  // Returning here leaves Finish empty, which is how the view says there is no finish to walk to.
  if (!finish || !finish->GetSceneObject().IsActiveInHierarchy()) return;
  const engine::SceneObject& object = finish->GetSceneObject();
  view.Finish = AreaOrPoint(object, TriggerOf(object));
  view.FinishId = object.GetId();
  view.FinishPassed = finish->WasPassed();
}

}  // namespace

// TakesPlayerRecipe can be set by a still-neutral changer or by an assigner. Wants is filled
// either way, from the character's recipe when there is one.
SBystanderView ViewOfBystander(std::span<CSolutionAssigner* const> assigners,
                               const CFeromenFollower& follower) {
  SBystanderView view;
  view.UseThreshold = follower.UseThreshold;
  view.Resistance = follower.ResistanceStrength;
  view.Gender = follower.GetGender();
  const CAIController* character = CharacterOf(follower);
  if (const CNeutorChanger* changer = follower.NeutorChanger.Get();
      changer && changer->IsStillNeuter)
    view.TakesPlayerRecipe = true;
  if (IsSolutionAssigned(assigners, character)) view.TakesPlayerRecipe = true;
  // Before its first frame the follower still holds its authored list; the character's recipe
  // is what it will compare.
  if (const CRecipeSO* recipe = character ? character->GetCRecipe() : nullptr)
    view.Wants = recipe->Ingredients;
  else {
    const std::span<const EItemType> own = follower.GetComperationItems();
    view.Wants.assign(own.begin(), own.end());
  }
  return view;
}

void ReadLevel(engine::World& world, SLevelView& view) {
  // The lists keep their storage from one reading to the next.
  SLevelView fresh;
  fresh.Bystanders = std::move(view.Bystanders);
  fresh.Gates = std::move(view.Gates);
  fresh.Sacrifices = std::move(view.Sacrifices);
  fresh.Floors = std::move(view.Floors);
  fresh.Walls = std::move(view.Walls);
  fresh.Bystanders.clear();
  fresh.Gates.clear();
  fresh.Sacrifices.clear();
  fresh.Floors.clear();
  fresh.Walls.clear();
  // Everything not moved across above returns to its default, so a field added to SLevelView is
  // reset without a change here. A new list would also start empty, but would lose its storage
  // unless moved and cleared like the others.
  view = std::move(fresh);
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  // With no level the caller gets the emptied view, not the previous reading.
  if (!level) return;
  const CPlayerController* player = level->GetPlayer();
  const CFeromenSupplier* emitter = player ? EmitterOf(*player) : nullptr;
  // A missing player does not end the reading: bystanders, gates, volumes and the finish are still
  // filled in.
  if (player) ReadCharacter(*player, *level, view);
  const engine::SceneObject* player_root = player ? player->GetCharacterBody() : nullptr;
  ReadBystanders(world, emitter, *level, view);
  ReadGates(world, view);
  ReadVolumes(world, emitter, player_root, view);
  ReadFinish(*level, view);
}

// The flags are lowered first so that a vanished level or player reads as absent and unable to
// move. Position and speed then keep their last values, so check HasPlayer before using them. The
// lists stay as ReadLevel left them.
void ReadPlayer(engine::World&, SLevelView& view) {
  view.HasPlayer = false;
  view.CanMove = false;
  view.Slipped = false;
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  if (!level) return;
  if (const CPlayerController* player = level->GetPlayer()) ReadCharacter(*player, *level, view);
  if (const CFinishLine* finish = level->FinishLine.Get()) view.FinishPassed = finish->WasPassed();
}

}  // namespace entourage
