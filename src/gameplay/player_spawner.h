// Starts the play area: when the area is switched on it spawns the default created character
// at the spawn point, gives it its recipe, body, pheromone strength and joystick mode, hands
// its arrow to the registered gate, makes it the level's player, puts the camera target 3
// units above it and sends every bystander of the area after it at its own lateral offset.
// On the first levels it shows the play tutorial.
//
// Development shortcut: Space lists every bystander of the area as a follower (again, for the
// ones already following) and runs the finish.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "gameplay/created_character_data_holder_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CFeromenFollower;
class CPlayerController;

class CPlayerSpawner : public engine::Component {
  ENGINE_TYPE(CPlayerSpawner)
 public:
  static constexpr float kSpawnYaw = 90;
  static constexpr float kCameraTargetHeight = 3;
  static constexpr float kFollowerSpread = 5;   // lateral offsets in -5..5
  static constexpr float kFollowerBehind = -5;  // along world z

  // Design-time fields, in order.
  bool SpawnDefaultPlayer = true;
  bool FreeJoystick = true;
  engine::Ref<engine::SceneObject> VCTarget;
  engine::Ref<engine::SceneObject> SpawnPoint;
  engine::Ref<CCreatedCharacterDataHolderSO> PlayerCharacters;
  // Empty: every active bystander among this object's descendants, found at the first frame.
  std::vector<engine::Ref<CFeromenFollower>> FeromenFollowers;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  // The character spawned at the first frame (null before, or when the data was missing).
  CPlayerController* GetSpawnedPlayer() const;

 private:
  void FindFollowers();
  CPlayerController* Spawn();
  void WireFollowers(CPlayerController& player);
  void ShowTutorial();
  void FinishWithAllFollowers();
  void ReportField(std::string_view field, std::string_view message) const;

  engine::Ref<CPlayerController> Spawned;
};

}  // namespace entourage
