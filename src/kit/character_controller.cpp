/*
 * Turns joystick, pointer and tap input into movement and animation of a carrier object with a
 * character body parented under it. OnCreate resolves the joystick, wall mask, body and navigation
 * agent and sets Ready; until Ready is true the frame ticks move nothing. The walking controllers
 * work in the order heading, speed, move, so each step goes along the forward axis just turned,
 * and MoveForward either gives the agent a velocity or translates the carrier. The hanging
 * controller sets its carrier's height directly, while the tap controller leaves the walking to
 * the agent and watches its progress.
 */
#include "kit/character_controller.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/game_manager_base.h"
#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "kit/animated.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace entourage {

namespace {

constexpr float kCommandDeadZone = 0.1f;
constexpr float kProbeHeight = 0.5f;  // walls are probed at the body's waist
// Ties the run animation to ground speed: at 3 metres per second the body plays at 0.9.
constexpr float kAnimationSpeedPerMetre = 0.3f;

// The message ends by promising that the character stays still, so a caller must also leave its
// controller with Ready false.
void LogMissing(const engine::Component& c, std::string_view field, std::string_view what) {
  engine::Log::Error(std::string(c.TypeName()) + " on \"" + c.GetSceneObject().GetPath() +
                     "\": field \"" + std::string(field) + "\": " + std::string(what) +
                     "; the character stays still");
}

// An empty list gives the None mask, which IsPathClear takes as "no wall check".
engine::LayerMask WallMaskOf(engine::Component& c, const std::vector<std::string>& layers) {
  if (layers.empty()) return engine::LayerMask::None();
  return engine::LayerMask::FromNames(c.GetWorld(), layers,
                                      std::string(c.TypeName()) + " on \"" +
                                          c.GetSceneObject().GetPath() +
                                          "\": field \"WallLayers\"");
}

float Dt(const engine::Component& c) {
  return static_cast<float>(c.GetWorld().GetTime().GetDeltaTime());
}

// The joystick heading: pushing up gives 0 degrees, right 90.
float JoystickHeadingDeg(float horizontal, float vertical) {
  // atan2 measures anticlockwise from the right, and subtracting from 90 makes that clockwise from
  // up: left (-1, 0) gives 90 - 180 = -90 and down (0, -1) gives 90 + 90 = 180. A centred stick
  // gives 90, since atan2(0, 0) is 0. Results run from -90 to 270, and the step between those two
  // ends lies at full left.
  return 90.0f - glm::degrees(std::atan2(vertical, horizontal));
}

// Moves the carrier along its forward axis at `speed`: through its agent when it has one.
void MoveForward(engine::Component& c, engine::NavAgent* agent, float speed, bool clear) {
  engine::SceneObject& carrier = c.GetSceneObject();
  const glm::vec3 forward = carrier.GetForward();
  // A blocked move becomes speed 0 instead of an early return, so the agent is still handed a zero
  // velocity and does not go on with the one from an earlier frame.
  const float applied = clear ? speed : 0.0f;
  // The agent takes a velocity in metres per second and does its own time step; Translate takes a
  // distance, so only that branch multiplies by the frame time.
  if (agent)
    agent->SetVelocity(forward * applied);
  else
    carrier.Translate(forward * Dt(c) * applied, true);
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------

bool SCharacterRig::IsPathClear(const engine::Component& owner, const engine::LayerMask& walls,
                                bool check, glm::vec3 direction, float distance, float clearance,
                                float probe_height) {
  // Every case that cannot be probed counts as clear: no check wanted, no wall layers, no
  // direction or distance, no physics service.
  if (!check || walls == engine::LayerMask::None()) return true;
  const float length = glm::length(direction);
  // The length test also guards the division below. A standing character has distance 0 and so
  // casts no ray.
  if (length < 1e-6f || distance <= 0) return true;
  engine::PhysicsWorld* physics = owner.GetWorld().GetService<engine::PhysicsWorld>();
  if (!physics) return true;
  const glm::vec3 origin = owner.GetSceneObject().GetPosition() + glm::vec3(0, probe_height, 0);
  // The ray reaches past the step by the clearance, so the body stops before it touches: at 3
  // metres per second, a 0.02 s frame and a clearance of 0.5, it is 0.06 + 0.5 = 0.56 long.
  return !physics->Raycast(origin, direction / length, distance + clearance, walls, false);
}

// Null both when there is no manager and when the manager has no joystick set; in either case
// FindJoystick goes on to the scene search.
engine::VirtualJoystick* SCharacterRig::ManagerJoystick() {
  CGameManagerBase* manager = CGameManagerBase::Instance.Get();
  return manager ? manager->Joystick.Get() : nullptr;
}

engine::VirtualJoystick* SCharacterRig::FindJoystick(engine::World& world) {
  if (engine::VirtualJoystick* joystick = ManagerJoystick()) return joystick;
  std::vector<engine::VirtualJoystick*> all = world.FindObjectsOfType<engine::VirtualJoystick>();
  return all.empty() ? nullptr : all.front();
}

// With `clone` the body is a copy made at the carrier's position and rotation and then parented.
// Without it the given object itself is parented and activated, and no position is set for it
// here. A null result leaves the caller's Ready false.
engine::SceneObject* SCharacterRig::PlaceCharacter(engine::Component& owner,
                                                   engine::SceneObject* character, bool clone) {
  if (!character) {
    LogMissing(owner, "Character", "no character template");
    return nullptr;
  }
  engine::SceneObject& carrier = owner.GetSceneObject();
  engine::SceneObject* placed = character;
  if (clone)
    placed = CCloneHelpers::Clone(character, CObjectPoolingSystem::Instance.Get(), true,
                                  carrier.GetPosition(), carrier.GetRotation());
  if (!placed) return nullptr;
  placed->SetParent(&carrier);
  if (!clone) placed->SetActive(true);
  return placed;
}

// ---- base --------------------------------------------------------------------------------

void CCharacterControllerBase::Describe(engine::Fields& f) {
  // Only set-up values are listed. Animated, ClonedCharacter, mNavAgent and mJoystick are left out
  // because OnCreate fills them.
  f("MaxHeadingRateDegPerSec", MaxHeadingRateDegPerSec);
  f("MaxSpeedMetersPerSec", MaxSpeedMetersPerSec);
  f("JoystickMode", JoystickMode);
  f("ShouldClone", ShouldClone);
  f("UseNavAgent", UseNavAgent);
  f("Character", Character);
  f("JoystickVerticalCommandOverride", JoystickVerticalCommandOverride);
  f("JoystickHorizontalCommandOverride", JoystickHorizontalCommandOverride);
  f("MovementMode", MovementMode);
  f("WallLayers", WallLayers);
  f("WallDistance", WallDistance);
}

void CCharacterControllerBase::Operations(engine::OpTable& ops) {
  // Both operations go through virtual methods, so a derived controller's override is what runs.
  ops("DisableMovement", [](CCharacterControllerBase& c) { c.DisableMovement(); });
  ops("EnableMovement", [](CCharacterControllerBase& c) { c.EnableMovement(); });
}

// Derived classes call this first and then add their own set-up. The body must be placed before
// CAnimated is looked up inside it. A body without CAnimated still counts as ready, which is why
// users of Animated test it for null.
void CCharacterControllerBase::OnCreate() {
  mJoystick = SCharacterRig::FindJoystick(GetWorld());
  WallMask = WallMaskOf(*this, WallLayers);
  ClonedCharacter = SCharacterRig::PlaceCharacter(*this, Character.Get(), ShouldClone);
  if (engine::SceneObject* body = ClonedCharacter.Get())
    Animated = body->GetComponentInChildren<CAnimated>(true);
  // With UseNavAgent off the pointer stays null even if the carrier has an agent, and MoveForward
  // then translates the carrier.
  mNavAgent = UseNavAgent ? GetSceneObject().GetComponent<engine::NavAgent>() : nullptr;
  Ready = ClonedCharacter.Get() != nullptr;
  // An agent that was asked for but is absent stops the controller altogether; it does not fall
  // back to translating.
  if (UseNavAgent && !mNavAgent) {
    LogMissing(*this, "UseNavAgent", "the carrier has no NavAgent");
    Ready = false;
  }
}

// The session manager's joystick again every frame (a scene without one keeps the joystick
// found at creation, so the tick never searches the scene).
void CCharacterControllerBase::OnFrameTick() {
  if (engine::VirtualJoystick* joystick = SCharacterRig::ManagerJoystick()) mJoystick = joystick;
}

// In External mode the override is returned as it was set, with no clamping, and the joystick is
// not read. Without a joystick the command is 0, so the character stands.
float CCharacterControllerBase::GetVerticalCommand() const {
  if (JoystickMode == EJoysticUsageMade::External) return JoystickVerticalCommandOverride;
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  return joystick ? joystick->Vertical() : 0.0f;
}

float CCharacterControllerBase::GetHorizontalCommand() const {
  if (JoystickMode == EJoysticUsageMade::External) return JoystickHorizontalCommandOverride;
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  return joystick ? joystick->Horizontal() : 0.0f;
}

// The check flag is fixed to true here; leaving WallLayers empty is what turns the probe off.
bool CCharacterControllerBase::PathClear(glm::vec3 direction, float distance,
                                         float probe_height) const {
  return SCharacterRig::IsPathClear(*this, WallMask, true, direction, distance, WallDistance,
                                    probe_height);
}

// ---- turn by the horizontal axis ---------------------------------------------------------

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::Describe(engine::Fields& f) {
  CCharacterControllerBase::Describe(f);
  f("SpeedDeadZoneLen", SpeedDeadZoneLen);
  f("TurnAround", TurnAround);
}

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::OnCreate() {
  CCharacterControllerBase::OnCreate();
  HeadingRamp.UseClock(GetWorld().GetTime());
  HeadingRamp.SetRampRate(MaxHeadingRateDegPerSec);
}

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::OnFirstFrame() {
  // A pointer already down when the scene starts gives no press event later, so HeadingStep uses
  // this flag to treat its first held frame as the press.
  IsMouseDownAtStartup = GetWorld().GetInput().IsPointerHeld();
}

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::OnFrameTick() {
  CCharacterControllerBase::OnFrameTick();
  if (!Ready) return;
  HeadingStep();
  // Stopped sets the speed to 0 but MoveStep still runs, so an agent is told to halt.
  Speed = MovementMode == EMovementControl::Stopped ? 0.0f : MovementSpeed();
  MoveStep();
}

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::HeadingStep() {
  const engine::Input& input = GetWorld().GetInput();
  // Turning needs a held pointer in External mode too, whereas MovementSpeed does not look at the
  // pointer.
  if (MovementMode != EMovementControl::Moving || !input.IsPointerHeld()) return;
  const float h = GetHorizontalCommand();
  if (input.WasPointerPressed() || IsMouseDownAtStartup) {
    JoystickWhenMouseDown = {h, GetVerticalCommand(), 0};
    IsMouseDownAtStartup = false;
  }
  if (!TurnAround) return;
  // The turn rate is proportional to the push: h = 0.5 at 120 degrees per second turns 60 degrees
  // per second, or 1.2 degrees in a 0.02 s frame.
  const float turn = std::abs(h) <= kCommandDeadZone ? 0.0f : h;
  GetSceneObject().Rotate({0, turn * Dt(*this) * MaxHeadingRateDegPerSec, 0});
}

// Only a forward push moves the character.
float CCharacterControllerDynamicTurnWrtToHorizantalAxis::MovementSpeed() const {
  const float v = GetVerticalCommand();
  const float h = GetHorizontalCommand();
  // The vertical axis alone decides whether to move, but both axes set the speed through the
  // squared push length. With the defaults, v = h = 0.5 gives m = 0.5 and 1.5 metres per second,
  // while v = 0.3 with h = 0 gives 0.09, which is under SpeedDeadZoneLen, so the character stands.
  const float m = v > kCommandDeadZone ? h * h + v * v : 0.0f;
  return m > SpeedDeadZoneLen ? MaxSpeedMetersPerSec * m : 0.0f;
}

void CCharacterControllerDynamicTurnWrtToHorizantalAxis::MoveStep() {
  const glm::vec3 forward = GetSceneObject().GetForward();
  MoveForward(*this, mNavAgent.Get(), Speed, PathClear(forward, Speed * Dt(*this), kProbeHeight));
}

// ---- hanging -----------------------------------------------------------------------------

void CCharacterControllerHangUpDown::Describe(engine::Fields& f) {
  CCharacterControllerBase::Describe(f);
  f("SpeedDeadZoneLen", SpeedDeadZoneLen);
}

void CCharacterControllerHangUpDown::OnFrameTick() {
  CCharacterControllerBase::OnFrameTick();
  if (!Ready) return;
  // Returns before the animation calls, so a body that was dangling is left as it was.
  if (MovementMode == EMovementControl::Stopped) {
    Speed = 0;
    return;
  }
  const float v = GetVerticalCommand();
  const float m = std::abs(v) <= kCommandDeadZone ? 0.0f : v * v;
  // Speed has no sign; the step below takes its direction from v. With the defaults, a push of
  // -0.5 gives m = 0.25 and Speed 0.75, so the character goes down at 0.375 metres per second.
  Speed = m > SpeedDeadZoneLen ? MaxSpeedMetersPerSec * m : 0.0f;
  // The climb rate grows with the cube of the push.
  const glm::vec3 step = glm::vec3(0, 1, 0) * v * Dt(*this) * Speed;
  // The bar's ends (walls above or below) stop the climb.
  if (PathClear(step, glm::length(step), 0))
    GetSceneObject().SetPosition(GetSceneObject().GetPosition() + step);
  // The animation follows the push and not the distance covered, so a climb held back by a wall
  // still dangles.
  if (CAnimated* body = Animated.Get()) {
    if (Speed > 0)
      body->Dangle();
    else
      body->Undangle();
  }
}

// ---- tap to move -------------------------------------------------------------------------

void CCharacterControllerTabToMove::Describe(engine::Fields& f) {
  CCharacterControllerBase::Describe(f);
  f("GroundPlaneLayerName", GroundPlaneLayerName);
}

void CCharacterControllerTabToMove::OnCreate() {
  CCharacterControllerBase::OnCreate();
  const int layer = engine::NameToLayer(GetWorld(), GroundPlaneLayerName);
  if (layer < 0) {
    // An unknown name selects no ground at all rather than some other layer.
    GroundPlaneLayerMask = 0;
    engine::Log::Error("CCharacterControllerTabToMove on \"" + GetSceneObject().GetPath() +
                       "\": field \"GroundPlaneLayerName\": no layer named \"" +
                       GroundPlaneLayerName + "\"; taps find no ground");
  } else {
    // Builds a mask with one bit set, so layer 3 gives 8. The remainder keeps the shift below the
    // 32-bit width, and the unsigned 1 lets bit 31 be set; TapAt casts the value back to unsigned.
    GroundPlaneLayerMask = static_cast<int>(1u << (layer % 32));
  }
}

void CCharacterControllerTabToMove::OnFrameTick() {
  if (!Ready) return;
  const engine::Input& input = GetWorld().GetInput();
  // The tap is handled before Follow, so a new path is picked up in the same frame.
  if (input.WasPointerPressed()) TapAt(input.GetPointerPosition());
  if (PathMode == EPathMode::PathFollow) Follow();
}

// Goes from screen point to ray, to ground hit, to path. Each failing step returns before SetPath
// and before PathMode changes, so a tap that finds nothing does not end a walk already under way.
bool CCharacterControllerTabToMove::TapAt(glm::vec2 screen_point) {
  engine::PhysicsWorld* physics = GetWorld().GetService<engine::PhysicsWorld>();
  engine::NavAgent* agent = mNavAgent.Get();
  if (!physics || !agent || GroundPlaneLayerMask == 0) return false;
  glm::vec3 origin, direction;
  if (!physics->ScreenPointToRay(screen_point, origin, direction)) return false;
  // Only the ground layer is tested, so objects on other layers do not intercept the tap.
  const auto hit = physics->Raycast(
      origin, direction, kRayLength,
      engine::LayerMask::FromBits(static_cast<std::uint32_t>(GroundPlaneLayerMask)), false);
  if (!hit) return false;
  const glm::vec3 p = hit->Point;
  engine::Log::Debug("Hitpoint: (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                     std::to_string(p.z) + ")");
  if (!agent->CalculatePath(p, Path)) return false;
  agent->SetPath(Path);
  PathMode = EPathMode::PathFollow;
  // Follow stops the agent on arrival, so it has to be released here or the next tap would set a
  // path that is not walked.
  agent->SetStopped(false);
  return true;
}

void CCharacterControllerTabToMove::Follow() {
  engine::NavAgent* agent = mNavAgent.Get();
  CAnimated* body = Animated.Get();
  if (!agent) return;
  // Arrival is handled before the body is tested, so a character without animations still stops.
  // Setting PathMode to Idle ends the calls to Follow until the next successful tap.
  if (agent->GetRemainingDistance() < kArrivedDistance) {
    if (body) body->Idle();
    agent->SetStopped(true);
    PathMode = EPathMode::Idle;
    return;
  }
  const float s = glm::length(agent->GetVelocity());
  if (!body) return;
  // The agent does the moving, so its actual velocity picks the animation: 2 metres per second
  // runs at speed 0.6, and an agent that is not moving yet idles.
  if (s > 0) {
    body->SetAnimationSpeed(s * kAnimationSpeedPerMetre);
    body->Run(EDirection::Forward);
  } else {
    body->Idle();
  }
}

// ---- stand-alone: drag to turn -----------------------------------------------------------

void CCharacterController::Describe(engine::Fields& f) {
  f("Character", Character);
  f("mJoystick", mJoystick);
  f("MaxHeadingRateDegPerSec", MaxHeadingRateDegPerSec);
  f("MaxSpeedMetersPerSec", MaxSpeedMetersPerSec);
  f("WallLayers", WallLayers);
  f("WallDistance", WallDistance);
}

void CCharacterController::OnCreate() {
  mNavAgent = GetSceneObject().GetComponent<engine::NavAgent>();
  HeadingRamp.UseClock(GetWorld().GetTime());
  HeadingRamp.SetRampRate(MaxHeadingRateDegPerSec);
  WallMask = WallMaskOf(*this, WallLayers);
  // A joystick assigned through the described field is kept; the search only fills an empty one.
  if (!mJoystick) mJoystick = SCharacterRig::FindJoystick(GetWorld());
  ClonedCharacter = SCharacterRig::PlaceCharacter(*this, Character.Get(), true);
  if (engine::SceneObject* body = ClonedCharacter.Get())
    Animated = body->GetComponentInChildren<CAnimated>(true);
  // The agent is optional here: without one the controller is still ready and Move translates the
  // carrier.
  Ready = ClonedCharacter.Get() != nullptr;
}

void CCharacterController::OnFrameTick() {
  if (!Ready) return;
  Heading();
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  JoystickVal = joystick ? joystick->Direction() : glm::vec2(0, 0);
  // Speed is linear in the push with no dead zone: half a push gives 1.5 metres per second at the
  // default maximum.
  Speed = glm::length(JoystickVal) * MaxSpeedMetersPerSec;
  Move();
}

void CCharacterController::Heading() {
  const engine::Input& input = GetWorld().GetInput();
  if (!input.IsPointerHeld()) return;
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  const float h = joystick ? joystick->Horizontal() : 0.0f;
  const float v = joystick ? joystick->Vertical() : 0.0f;
  const glm::vec2 pointer = input.GetPointerPosition();
  HeadingCommandDeg = JoystickHeadingDeg(h, v);
  // Resetting the previous position on the press makes the first frame's travel zero; otherwise
  // the character would jump by the distance between the last touch and this one.
  if (input.WasPointerPressed()) {
    PrevHeadingAngle = HeadingAngleDeg;
    PrevHorizontal = h;
    MousePrevPos = {pointer, 0};
  }
  HeadingRamp.SetTargetVal(HeadingCommandDeg);
  HeadingAngleDeg = HeadingRamp.Update();
  // The horizontal drag, not the joystick heading, turns the character.
  GetSceneObject().Rotate(
      {0, (pointer.x - MousePrevPos.x) * 0.1f * MaxHeadingRateDegPerSec * Dt(*this), 0});
  PrevHeadingAngle = HeadingAngleDeg;
  PrevHorizontal = h;
  // Must follow the rotation: stored any earlier, the travel would come out as zero each frame.
  MousePrevPos = {pointer, 0};
}

void CCharacterController::Move() {
  const glm::vec3 forward = GetSceneObject().GetForward();
  const bool clear = SCharacterRig::IsPathClear(*this, WallMask, true, forward, Speed * Dt(*this),
                                                WallDistance, kProbeHeight);
  MoveForward(*this, mNavAgent.Get(), Speed, clear);
  if (CAnimated* body = Animated.Get()) {
    // The run animation is kept at all speeds and only its rate changes, so a standing character
    // holds the run at rate 0. The rate follows the commanded speed even when a wall blocks the
    // step.
    body->SetAnimationSpeed(Speed * kAnimationSpeedPerMetre);
    body->Run(EDirection::Forward);
  }
}

// ---- stand-alone: joystick heading -------------------------------------------------------

void CCharacterControllerJoystickTurnAround::Describe(engine::Fields& f) {
  f("Character", Character);
  f("mJoystick", mJoystick);
  f("MaxHeadingRateDegPerSec", MaxHeadingRateDegPerSec);
  f("MaxSpeedMetersPerSec", MaxSpeedMetersPerSec);
  f("WallLayers", WallLayers);
  f("WallDistance", WallDistance);
}

void CCharacterControllerJoystickTurnAround::OnCreate() {
  mNavAgent = GetSceneObject().GetComponent<engine::NavAgent>();
  HeadingRamp.UseClock(GetWorld().GetTime());
  HeadingRamp.SetRampRate(MaxHeadingRateDegPerSec);
  // Starts the ramp at the carrier's present yaw, so the first turn does not set out from an
  // unrelated angle.
  HeadingRamp.Start(GetSceneObject().GetLocalEulerAngles().y);
  WallMask = WallMaskOf(*this, WallLayers);
  if (!mJoystick) mJoystick = SCharacterRig::FindJoystick(GetWorld());
  ClonedCharacter = SCharacterRig::PlaceCharacter(*this, Character.Get(), true);
  if (engine::SceneObject* body = ClonedCharacter.Get())
    Animated = body->GetComponentInChildren<CAnimated>(true);
  Ready = ClonedCharacter.Get() != nullptr;
}

void CCharacterControllerJoystickTurnAround::OnFrameTick() {
  if (engine::VirtualJoystick* joystick = SCharacterRig::ManagerJoystick()) mJoystick = joystick;
  if (!Ready) return;
  Heading();
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  const float h = joystick ? joystick->Horizontal() : 0.0f;
  const float v = joystick ? joystick->Vertical() : 0.0f;
  const float m = h * h + v * v;
  // The dead zone is compared with the squared push here, so a push shorter than about 0.32 does
  // not move the character. Half a push gives 0.25 and so 0.75 metres per second at the default
  // maximum.
  Speed = m > kCommandDeadZone ? MaxSpeedMetersPerSec * m : 0.0f;
  Move();
}

void CCharacterControllerJoystickTurnAround::Heading() {
  const engine::Input& input = GetWorld().GetInput();
  // Releasing the pointer freezes the yaw even if the ramp had not reached its target; the next
  // press starts again from the yaw it finds.
  if (!input.IsPointerHeld()) return;
  const engine::VirtualJoystick* joystick = mJoystick.Get();
  const float h = joystick ? joystick->Horizontal() : 0.0f;
  const float v = joystick ? joystick->Vertical() : 0.0f;
  engine::SceneObject& carrier = GetSceneObject();
  HeadingCommandDeg = JoystickHeadingDeg(h, v);
  // Both reference angles are taken in the same frame, before the target is set, so the target
  // equals the present yaw and a touch alone turns nothing.
  if (input.WasPointerPressed()) {
    JoystickInitialHeadingCommandDeg = HeadingCommandDeg;
    CharacterHeadingAngleDeg = carrier.GetLocalEulerAngles().y;
    // The ramp starts from the yaw as read now, so a yaw read back as 270 after being set to
    // -90 does not send the character round a full turn.
    HeadingRamp.SetCurrentVal(CharacterHeadingAngleDeg);
  }
  // Only the change in joystick direction counts. If the touch began at 90 (right) with the
  // character at yaw 30, pushing up (0) gives 0 - 90 + 30 = -60, a left turn of 90 degrees that
  // takes 0.75 s at 120 degrees per second.
  HeadingRamp.SetTargetVal(HeadingCommandDeg - JoystickInitialHeadingCommandDeg +
                           CharacterHeadingAngleDeg);
  // The angles are read again so that only yaw is replaced and the carrier's other two angles are
  // kept.
  glm::vec3 euler = carrier.GetLocalEulerAngles();
  euler.y = HeadingRamp.Update();
  carrier.SetLocalEulerAngles(euler);
}

void CCharacterControllerJoystickTurnAround::Move() {
  const glm::vec3 forward = GetSceneObject().GetForward();
  const bool clear = SCharacterRig::IsPathClear(*this, WallMask, true, forward, Speed * Dt(*this),
                                                WallDistance, kProbeHeight);
  // At speed 0 the probe reports clear without casting a ray, and the agent, if there is one,
  // still receives a zero velocity.
  MoveForward(*this, mNavAgent.Get(), Speed, clear);
  if (CAnimated* body = Animated.Get()) {
    body->SetAnimationSpeed(Speed * kAnimationSpeedPerMetre);
    body->Run(EDirection::Forward);
  }
}

}  // namespace entourage
