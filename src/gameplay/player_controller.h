// The player's character in a level. On top of the character base it reads the HUD's
// joystick and walks the character, in one of two modes:
// - free: the joystick walks the character in any ground direction and turns its inner
//   body to face it (the body's front is its local +x, so pushing up gives yaw -90);
// - restricted (runner): the character always advances at 0.75 x Speed along +z while it
//   can move, and a horizontal drag of the primary pointer, smoothed by a ramp, shifts it
//   sideways; the body is never turned and the joystick widget is switched off every frame.
// A ray of 5 units from the controller's own object against WallLayer stops or narrows the
// move. The emitter's fall notification lays the character down (animation Fail, no
// movement) until the end of the fall clip calls GetUp through CAnimationEventRelay.
//
// It also shows the follower count on the character, builds the walk effects of its recipe's
// items, shows the tutorial hint on the first levels, and runs the dissolve from the neutral
// placeholder to the recipe's body at the end of character creation.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "foundation/c_ramp_generic.h"
#include "gameplay/base_character_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/layer_mask.h"

namespace engine {
class Text;
class VirtualJoystick;
}  // namespace engine

namespace entourage {

class CProductSpecificApp;

class IFeromenEmitter;

class CPlayerController : public CBaseCharacterController {
  ENGINE_TYPE(CPlayerController)
 public:
  static constexpr float kWallCheckDistance = 5;
  static constexpr float kRestrictedForward = 0.75f;
  static constexpr float kMaxLateralInput = 1.5f;
  static constexpr float kSelectionRampRate = 300;
  static constexpr float kRestThresholdSquared = 1e-10f;
  static constexpr float kWalkEffectHeight = 1;

  // Design-time fields, in order, after the base's.
  engine::Ref<engine::SceneObject> Arrow;
  std::vector<std::string> WallLayer;              // layer names, read once at creation
  engine::Ref<engine::Component> FeromenSupplier;  // implements IFeromenEmitter
  engine::Ref<engine::Text> CountText;
  bool IsFreeJoystick = true;
  std::vector<engine::Ref<engine::SceneObject>> WalkParticles;  // templates by EItemType

  // Run time.
  glm::vec3 StartingPos{0, 0, 0};
  glm::vec2 direction{0, 0};
  engine::Ref<engine::VirtualJoystick> PlayerJoystick;
  bool ShowCount = false;
  bool HasShaked = false;
  CRampGeneric SelectionRamp;
  float DragDistanceToPixel = 0;
  glm::vec3 PreviousMousePos{0, 0, 0};
  glm::vec3 CurrentMousePos{0, 0, 0};

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  // Called by the spawner and the character creator.
  void SetCharacterData(CRecipeSO* character_data);
  void SetFreeJoystick(bool free_joystick) { IsFreeJoystick = free_joystick; }
  void SetFeromenStrength(float strength);
  // At the finish: no more movement, standing idle.
  void DeactivateJoystick();
  engine::SceneObject* GetArrow() const { return Arrow.Get(); }
  glm::vec3 GetStartingPosition() const { return StartingPos; }
  void SetBodyToStarting();
  // Starts the dissolve from the placeholder to the recipe's body.
  void DisolveBodies();
  // The end of the fall clip: standing again, free to move, the emitter attracting again.
  // Does nothing once the game has ended, so the fail pose of a lost level stays.
  void GetUp();

  // Notifications.
  void Fall();
  void CheckGameState();
  void PlayTutorial();

  static void Operations(engine::OpTable& ops);

  // The walk-effect copies made at the first frame, in recipe order.
  const std::vector<engine::Ref<engine::SceneObject>>& GetWalkEffects() const {
    return WalkEffects;
  }
  engine::LayerMask GetWallMask() const { return WallMask; }

 protected:
  void ReadInput();
  void FreeJoystick(glm::vec2 input_direction);
  void GetInputByX();
  void RestrictedJoystick(glm::vec3 input_direction);
  bool CheckWallCollision(glm::vec3 ray_direction);
  bool CheckSideWallCollision(glm::vec3 input_direction);
  void MovePlayer(glm::vec2 move_direction);
  void TurnPlayerBody(float angle);

 private:
  IFeromenEmitter* Emitter() const;
  engine::VirtualJoystick* FindJoystick() const;
  void SubscribeToApp();
  void SubscribeTutorial();
  void BuildWalkEffects();
  void SubscribeToFall();
  void RefreshCount();
  void ShowJoystickGraphics(bool visible);
  void ShakeAndPulse();
  engine::Routine DissolveRoutine();

  engine::LayerMask WallMask = engine::LayerMask::None();
  // The app PlayTutorial is subscribed to: once, at creation when the app is there (in
  // late-load mode the game-start notification comes before this controller's first frame).
  engine::Ref<CProductSpecificApp> TutorialSource;
  engine::Ref<engine::Component> LevelPartner;  // implements IPlayerLevel; found when needed
  std::vector<engine::Ref<engine::SceneObject>> WalkEffects;
};

}  // namespace entourage
