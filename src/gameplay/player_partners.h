// What the characters and the player controller ask of gameplay pieces that sit beside them:
// the pheromone emitter on the player character's root, the level's follower list and
// player, the product HUD with the joystick and the tutorial hint, and the vibration
// manager. The owners implement these interfaces on their components. The emitter is an
// authored reference; the others are looked up in the live world when needed, so a piece
// that does not exist, or went away with its scene, is skipped and never crashes.
#pragma once

#include "app/callback_list.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {
class VirtualJoystick;
}

namespace entourage {

class CPlayerController;
class CRecipeSO;

// The pheromone emitter (CFeromenSupplier) on the player character's root.
class IFeromenEmitter {
 public:
  virtual ~IFeromenEmitter() = default;
  // The items the emitter compares with the bystanders' are the recipe's own Ingredients
  // list from now on, read through the recipe (shared, not copied).
  virtual void SetComperationItems(CRecipeSO* recipe) = 0;
  virtual void SetFeromenStrength(float strength) = 0;
  // The emitter attracts again after the player got up.
  virtual void SetReAtract() = 0;
  // Raised when the player steps on a wet floor.
  virtual CCallbackList& GetOnFall() = 0;
  // How far the pheromone reaches; a follower of this emitter re-arms beyond it.
  virtual float GetEffectRadius() const = 0;
};

// The level's follower list and player (CProductSpecificLevelManager).
class IPlayerLevel {
 public:
  virtual ~IPlayerLevel() = default;
  // The length of the follower list.
  virtual int GetFollowerCount() const = 0;
  virtual CPlayerController* GetPlayer() const = 0;
};

// The product HUD (CProductSpecificGamePlayUI): the joystick the player reads and the
// first-level tutorial hint.
class IPlayerHud {
 public:
  virtual ~IPlayerHud() = default;
  virtual engine::VirtualJoystick* GetPlayerJoystick() const = 0;
  virtual engine::SceneObject* GetTutorial() const = 0;
};

// The vibration manager's light pulse (CVibrationManager.Haptic(LightImpact)).
class IPlayerHaptics {
 public:
  virtual ~IPlayerHaptics() = default;
  virtual void HapticLightImpact() = 0;
};

// The first live component of `world` implementing `I`, or null.
template <class I>
I* FindPlayerPartner(const engine::World& world) {
  return world.FindObjectOfType<I>();
}

// The partner behind a component reference, or null.
template <class I>
I* PartnerOf(const engine::Ref<engine::Component>& component) {
  return dynamic_cast<I*>(component.Get());
}

}  // namespace entourage
