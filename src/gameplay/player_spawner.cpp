/*
 * Prepares the play area in one pass at the first frame: it collects bystanders when none are
 * listed, clones the default character, configures it, introduces it to the gate and the level,
 * and then points the bystanders at it. Spawn returns null when its data is missing, and that
 * stops both the wiring and the tutorial step that would follow. The gate and the level are
 * reached through their singletons and the HUD interfaces by a world search, and each is skipped
 * when absent. Afterwards the only per-frame work is the Space key, which feeds the same bystander
 * list to the level and starts its finish.
 */
#include "gameplay/player_spawner.h"

#include <string>

#include "app/scene_manager_base.h"
#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "gameplay/attraction_partners.h"
#include "gameplay/character_data.h"
#include "gameplay/character_so.h"
#include "gameplay/door_controller.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/player_controller.h"
#include "gameplay/player_partners.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"

namespace entourage {

void CPlayerSpawner::Describe(engine::Fields& f) {
  f("SpawnDefaultPlayer", SpawnDefaultPlayer);
  f("FreeJoystick", FreeJoystick);
  f("VCTarget", VCTarget);
  f("SpawnPoint", SpawnPoint);
  f("PlayerCharacters", PlayerCharacters);
  f("FeromenFollowers", FeromenFollowers);
}

void CPlayerSpawner::ReportField(std::string_view field, std::string_view message) const {
  engine::Log::Error("CPlayerSpawner on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(message));
}

CPlayerController* CPlayerSpawner::GetSpawnedPlayer() const { return Spawned.Get(); }

void CPlayerSpawner::OnFirstFrame() {
  // An authored list takes precedence over the search. The search runs even with
  // SpawnDefaultPlayer off, because the Space shortcut reads the same list.
  if (FeromenFollowers.empty()) FindFollowers();
  if (!SpawnDefaultPlayer) return;
  CPlayerController* player = Spawn();
  if (!player) return;
  WireFollowers(*player);
  ShowTutorial();
}

void CPlayerSpawner::FindFollowers() {
  for (CFeromenFollower* follower : GetSceneObject().GetComponentsInChildren<CFeromenFollower>())
    FeromenFollowers.emplace_back(follower);
}

CPlayerController* CPlayerSpawner::Spawn() {
  const CCreatedCharacterDataHolderSO* characters = PlayerCharacters.Get();
  if (!characters) {
    ReportField("PlayerCharacters", "not set; no player is spawned");
    return nullptr;
  }
  const SCharacterData data = characters->GetDefaultCharacterData();
  CRecipeSO* recipe = data.Recipe.Get();
  // Checked before anything is cloned, so this failure leaves the scene untouched.
  if (!data.PlayerTemplate || !recipe) {
    ReportField("PlayerCharacters", "entry 0 has no template or no recipe; no player is spawned");
    return nullptr;
  }
  // A missing spawn point is reported but does not stop the spawn.
  if (!SpawnPoint) ReportField("SpawnPoint", "not set; the player is spawned at the spawner");
  const glm::vec3 at = SpawnPoint ? SpawnPoint->GetPosition() : GetSceneObject().GetPosition();
  engine::SceneObject* copy =
      CCloneHelpers::Clone(data.PlayerTemplate.Get(), CObjectPoolingSystem::Instance.Get(), true,
                           at, engine::QuatFromEuler({0, kSpawnYaw, 0}));
  // The controller may sit below the root of the copy, hence the search through its children. A
  // failed clone ends in the same error branch.
  CPlayerController* player = copy ? copy->GetComponentInChildren<CPlayerController>() : nullptr;
  if (!player) {
    ReportField("PlayerCharacters",
                "the template of entry 0 has no CPlayerController; no player is spawned");
    return nullptr;
  }
  // Stored only after the checks above have passed, so GetSpawnedPlayer stays null when the spawn
  // fails.
  Spawned = player;
  player->SetCharacterData(recipe);
  player->ChangeAtSpawn();
  if (const CCharacterSO* info = recipe->GetCharacterData())
    player->SetFeromenStrength(info->GetFeromenStrength());
  player->SetFreeJoystick(FreeJoystick);
  if (CDoorController* gate = CDoorController::Instance.Get()) gate->SetArrow(player->GetArrow());
  engine::SceneObject& body = player->GetSceneObject();
  // The level receives the object that carries the controller, not the root of the copy, because
  // its GetPlayer looks for the component on exactly that object.
  if (CProductSpecificLevelManager* level =
          CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get())
    level->SetPlayer(&body);
  if (engine::SceneObject* target = VCTarget.Get()) {
    // The level moves this same parent during the final glide, so the camera target travels along
    // with it.
    engine::SceneObject* root = body.GetParent() ? body.GetParent() : &body;
    target->SetParent(root, false);
    // Set after the reparenting, so the height counts from the new parent wherever the target
    // stood before.
    target->SetLocalPosition({0, kCameraTargetHeight, 0});
  }
  return player;
}

void CPlayerSpawner::WireFollowers(CPlayerController& player) {
  engine::Random& random = GetWorld().GetRandom();
  for (const engine::Ref<CFeromenFollower>& follower : FeromenFollowers) {
    // Drawn for every entry, missing or not, so the offsets do not depend on the gaps.
    const float x = random.InsideUnitCircle().x;
    // The x of a point in the unit circle lies in -1..1: a draw of 0.4 gives the offset (2, 0,
    // -5).
    if (CFeromenFollower* f = follower.Get())
      f->SetFollowTarget(&player.GetSceneObject(), {x * kFollowerSpread, 0, kFollowerBehind});
  }
}

void CPlayerSpawner::ShowTutorial() {
  const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  // Totals of 0 and 1 go on to switch the hints; from 2 on, or without a scene manager, both hints
  // keep their state.
  if (!scenes || scenes->GetTotalUniqueLevelPlayed() > 1) return;
  // The creation area's hint has done its job once the play area begins: leave only the
  // play hint on screen.
  if (const IPlayerHud* hud = FindPlayerPartner<IPlayerHud>(GetWorld()))
    if (engine::SceneObject* creation_hint = hud->GetTutorial()) creation_hint->SetActive(false);
  if (const IAttractionHud* hud = FindPlayerPartner<IAttractionHud>(GetWorld()))
    if (engine::SceneObject* tutorial = hud->GetTutorialPlay()) tutorial->SetActive(true);
}

void CPlayerSpawner::OnFrameTick() {
  if (GetWorld().GetInput().WasPressed(engine::Key::Space)) FinishWithAllFollowers();
}

void CPlayerSpawner::FinishWithAllFollowers() {
  CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  if (!level) return;
  for (const engine::Ref<CFeromenFollower>& follower : FeromenFollowers)
    if (CFeromenFollower* f = follower.Get()) level->AddFollowerToList(&f->GetSceneObject());
  // Must follow the additions: JusStack fails the level when the list is empty.
  level->JusStack();
}

}  // namespace entourage
