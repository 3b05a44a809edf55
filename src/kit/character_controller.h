// Ready-made character controllers: drop one on a carrier object, name a character template,
// and a player steers it without product code. At creation the controller puts a copy of the
// template under the carrier and finds the copy's animated body (CAnimated); every frame it
// turns and moves the carrier from the on-screen joystick, from the pointer or from taps on
// the ground, and drives the body's run, idle and dangle animations.
//
// The joystick is the game session manager's; a scene without one uses the first joystick it
// holds. A move toward a wall (a collider on one of WallLayers, none listed = no check) closer
// than WallDistance is not made. A controller whose template, body or navigation agent is
// missing logs one line naming the object and field and stays still.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "foundation/c_ramp_generic.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/layer_mask.h"
#include "platform/ui/virtual_joystick.h"

namespace engine {
class OpTable;
}

namespace entourage {

class CAnimated;

ENGINE_ENUM(EJoysticUsageMade, AutoFromUI = 0, External = 1)
ENGINE_ENUM(EMovementControl, Stopped = 0, Moving = 1)
ENGINE_ENUM(EPathMode, Idle = 0, PathFollow = 1)
ENGINE_ENUM(ECharacterControllerType, JoystickTurnAround = 0, TurnLeftOrRight = 1)

class ICharacterControllerProcessor {
 public:
  virtual ~ICharacterControllerProcessor() = default;
  virtual float ComputeHeadingAngleDeg() = 0;
  virtual float ComputeSpeedMetersPerSec() = 0;
};

// What every controller needs: the wall probe and the copy of the character.
struct SCharacterRig {
  // A clear move of `distance` along `direction` from the carrier (at body height).
  static bool IsPathClear(const engine::Component& owner, const engine::LayerMask& walls,
                          bool check, glm::vec3 direction, float distance, float clearance,
                          float probe_height);
  // The joystick of the game session manager, else the first joystick of the scene.
  static engine::VirtualJoystick* FindJoystick(engine::World& world);
  // The game session manager's joystick alone (no search); null without one.
  static engine::VirtualJoystick* ManagerJoystick();
  // Copies (or takes) `character` under `carrier`; null, with a log line, when it is missing.
  static engine::SceneObject* PlaceCharacter(engine::Component& owner,
                                             engine::SceneObject* character, bool clone);
};

class CCharacterControllerBase : public engine::Component {
 public:
  float MaxHeadingRateDegPerSec = 120;
  float MaxSpeedMetersPerSec = 3;
  EJoysticUsageMade JoystickMode = EJoysticUsageMade::AutoFromUI;
  bool ShouldClone = true;
  bool UseNavAgent = true;
  engine::Ref<engine::SceneObject> Character;
  engine::Ref<CAnimated> Animated;
  engine::Ref<engine::SceneObject> ClonedCharacter;
  engine::Ref<engine::NavAgent> mNavAgent;
  engine::Ref<engine::VirtualJoystick> mJoystick;
  float JoystickVerticalCommandOverride = 0;
  float JoystickHorizontalCommandOverride = 0;
  EMovementControl MovementMode = EMovementControl::Moving;
  std::vector<std::string> WallLayers;  // none = no wall check
  float WallDistance = 0.5f;            // the body's clearance from a wall

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFrameTick() override;

  engine::VirtualJoystick* GetJoystick() const { return mJoystick.Get(); }
  virtual void DisableMovement() { MovementMode = EMovementControl::Stopped; }
  virtual void EnableMovement() { MovementMode = EMovementControl::Moving; }
  virtual float GetVerticalCommand() const;
  virtual float GetHorizontalCommand() const;
  float GetVerticalCommandSquared() const { return GetVerticalCommand() * GetVerticalCommand(); }
  float GetHorizontalCommandSquared() const {
    return GetHorizontalCommand() * GetHorizontalCommand();
  }
  // Set up with everything it needs; a controller that is not stays still.
  bool IsReady() const { return Ready; }

 protected:
  // Whether a move of `distance` along `direction` keeps WallDistance from every wall, probed
  // from `probe_height` above the carrier.
  bool PathClear(glm::vec3 direction, float distance, float probe_height) const;
  bool Ready = false;

 private:
  engine::LayerMask WallMask = engine::LayerMask::None();
};

// The joystick's horizontal axis turns the character; a forward push sets its speed.
class CCharacterControllerDynamicTurnWrtToHorizantalAxis : public CCharacterControllerBase {
  ENGINE_TYPE(CCharacterControllerDynamicTurnWrtToHorizantalAxis)
 public:
  float SpeedDeadZoneLen = 0.1f;
  bool TurnAround = true;
  bool IsMouseDownAtStartup = false;
  glm::vec3 JoystickWhenMouseDown{0, 0, 0};
  CRampGeneric HeadingRamp;
  float Speed = 0;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  float MovementSpeed() const;

 private:
  void HeadingStep();
  void MoveStep();
};

// The joystick's vertical axis moves a hanging character up and down.
class CCharacterControllerHangUpDown : public CCharacterControllerBase {
  ENGINE_TYPE(CCharacterControllerHangUpDown)
 public:
  CCharacterControllerHangUpDown() { UseNavAgent = false; }
  float SpeedDeadZoneLen = 0.1f;
  float Speed = 0;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;
};

// A tap on the ground sends the character there along a navigation path.
class CCharacterControllerTabToMove : public CCharacterControllerBase {
  ENGINE_TYPE(CCharacterControllerTabToMove)
 public:
  static constexpr float kRayLength = 200;
  static constexpr float kArrivedDistance = 0.5f;
  std::string GroundPlaneLayerName = "Ground";
  int GroundPlaneLayerMask = 0;
  EPathMode PathMode = EPathMode::Idle;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;

  // Sends the character to the ground point under `screen_point`; false when there is none
  // or no path reaches it.
  bool TapAt(glm::vec2 screen_point);

 private:
  void Follow();
  engine::NavPath Path;  // reused between taps
};

// Stand-alone: the joystick sets the speed; a horizontal drag of the pointer turns.
class CCharacterController : public engine::Component {
  ENGINE_TYPE(CCharacterController)
 public:
  engine::Ref<engine::SceneObject> Character;
  engine::Ref<engine::VirtualJoystick> mJoystick;
  float MaxHeadingRateDegPerSec = 120;
  float MaxSpeedMetersPerSec = 3;
  engine::Ref<engine::NavAgent> mNavAgent;
  float HeadingAngleDeg = 0;
  float HeadingCommandDeg = 0;
  CRampGeneric HeadingRamp;
  engine::Ref<CAnimated> Animated;
  engine::Ref<engine::SceneObject> ClonedCharacter;
  float PrevHeadingAngle = 0;
  float Speed = 0;
  glm::vec2 JoystickVal{0, 0};
  glm::vec3 MousePrevPos{0, 0, 0};
  float PrevHorizontal = 0;
  std::vector<std::string> WallLayers;
  float WallDistance = 0.5f;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  bool IsReady() const { return Ready; }

 private:
  void Heading();
  void Move();
  bool Ready = false;
  engine::LayerMask WallMask = engine::LayerMask::None();
};

// Stand-alone: the character turns by how far the joystick's direction has turned since the
// touch began, at most MaxHeadingRateDegPerSec.
class CCharacterControllerJoystickTurnAround : public engine::Component {
  ENGINE_TYPE(CCharacterControllerJoystickTurnAround)
 public:
  engine::Ref<engine::SceneObject> Character;
  engine::Ref<engine::VirtualJoystick> mJoystick;
  float MaxHeadingRateDegPerSec = 120;
  float MaxSpeedMetersPerSec = 3;
  engine::Ref<engine::NavAgent> mNavAgent;
  float HeadingCommandDeg = 0;
  CRampGeneric HeadingRamp;
  engine::Ref<CAnimated> Animated;
  engine::Ref<engine::SceneObject> ClonedCharacter;
  float Speed = 0;
  float JoystickInitialHeadingCommandDeg = 0;
  float CharacterHeadingAngleDeg = 0;
  std::vector<std::string> WallLayers;
  float WallDistance = 0.5f;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  bool IsReady() const { return Ready; }

 private:
  void Heading();
  void Move();
  bool Ready = false;
  engine::LayerMask WallMask = engine::LayerMask::None();
};

}  // namespace entourage
