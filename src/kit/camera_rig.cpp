/*
 * Moves the camera in three ways: components that place a camera object directly each frame, an
 * orbit that turns a virtual camera's follow offset with pointer drags, and timed actions that
 * glide its target or offsets. The timed actions share the routine Glide, which waits, calls SetUp
 * once, calls Blend each frame with a growing progress value, then calls Complete and, after a
 * second wait, Finish. They and the orbit use FindRigCamera when no virtual camera is assigned.
 */
#include "kit/camera_rig.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "app/game_manager_base.h"
#include "foundation/c_math.h"
#include "platform/engine/fields.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/camera_rig_service.h"

namespace entourage {

namespace {

std::string VectorText(glm::vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The text names the field FollowBody, so this suits only components that have one.
void LogNoRig(const engine::Component& c) {
  engine::Log::Error(
      std::string(c.TypeName()) + " on \"" + c.GetSceneObject().GetPath() +
      "\": field \"FollowBody\": the scene has no virtual camera rig; nothing moves");
}

}  // namespace

// Tries the game manager's camera first, then the rig service's live one, then the first virtual
// camera found in the world. Returns null when all three fail, which callers must handle.
engine::VirtualCamera* FindRigCamera(engine::World& world) {
  if (CGameManagerBase* manager = CGameManagerBase::Instance.Get())
    if (engine::VirtualCamera* camera = manager->GetVirtualCamera()) return camera;
  if (auto* rig = world.GetService<engine::CameraRigService>())
    if (engine::VirtualCamera* live = rig->GetLiveCamera()) return live;
  std::vector<engine::VirtualCamera*> all = world.FindObjectsOfType<engine::VirtualCamera>();
  return all.empty() ? nullptr : all.front();
}

// ---- third-person camera -----------------------------------------------------------------

void CThirdPersonCam::Describe(engine::Fields& f) {
  f("CamPositionReleativeToOwner", CamPositionReleativeToOwner);
  f("CamLookAtReleativeToOwner", CamLookAtReleativeToOwner);
  f("CamDeltaMovement", CamDeltaMovement);
  f("CamDeltaMovementSpeed", CamDeltaMovementSpeed);
  f("MaxNegativeDeltaMovementMeter", MaxNegativeDeltaMovementMeter);
  f("MaxPositiveDeltaMovementMeter", MaxPositiveDeltaMovementMeter);
}

void CThirdPersonCam::Operations(engine::OpTable& ops) {
  ops("SetDeltaMovement", &CThirdPersonCam::SetDeltaMovement, {"val"});
  ops("StartPositiveDeltaMovement", &CThirdPersonCam::StartPositiveDeltaMovement);
  ops("StartNegativeDeltaMovement", &CThirdPersonCam::StartNegativeDeltaMovement);
  ops("SetMaxViewHeight", &CThirdPersonCam::SetMaxViewHeight, {"height"});
}

void CThirdPersonCam::OnFirstFrame() {
  if (engine::SceneObject* tagged = GetWorld().FindWithTag("MainCamera")) {
    CamObject = tagged;
    Cam = tagged->GetComponent<engine::Camera>();
  } else {
    engine::Log::Error("CThirdPersonCam on \"" + GetSceneObject().GetPath() +
                       "\": field \"Cam\": no object tagged \"MainCamera\"; the camera stays");
  }
  // The ramp gets its clock and both rates before it starts at 0, so the first tick finds it
  // ready.
  DeltaMovementRamp.UseClock(GetWorld().GetTime());
  DeltaMovementRamp.SetRampRateAccel(CamDeltaMovementSpeed);
  DeltaMovementRamp.SetRampRateDecel(CamDeltaMovementSpeed);
  DeltaMovementRamp.Start(0);
}

void CThirdPersonCam::OnFrameTick() {
  engine::SceneObject* cam = CamObject.Get();
  if (!cam) return;
  const engine::SceneObject& owner = GetSceneObject();
  const glm::vec3 fwd = owner.GetForward();
  const glm::vec3 up = owner.GetUp();
  const glm::vec3 right = owner.GetRight();
  const glm::vec3& rel = CamPositionReleativeToOwner;
  const glm::vec3& look = CamLookAtReleativeToOwner;
  // Offsets are in the owner's own axes: z along its forward, y along its up, x along its right.
  // With (0, 2, -5) the camera sits 5 behind and 2 above the owner, however it is turned.
  const glm::vec3 p = owner.GetPosition() + fwd * rel.z + up * rel.y + right * rel.x;
  const float w = DeltaMovementRamp.Update();
  // The forward used here is the one left by the previous frame's LookAt, as this frame's comes
  // afterwards. A positive ramp value pushes the camera along its view; the look point is still
  // measured from the unshifted p.
  cam->SetPosition(p + cam->GetForward() * w);
  // The look point is offset from the camera point, not from the owner.
  cam->LookAt(p + fwd * look.z + up * look.y + right * look.x);
}

// ---- camera mover ------------------------------------------------------------------------

void CCamMover::Describe(engine::Fields& f) {
  f("CamSpeed", CamSpeed);
  f("TargetPos", TargetPos);
  f("Cam", Cam);
  f("Platform", Platform);
  f("Cam2PlatformDist", Cam2PlatformDist);
  f("MoveCam", MoveCam);
  f("AccelerationMeterPerSecSec", AccelerationMeterPerSecSec);
}

void CCamMover::Operations(engine::OpTable& ops) {
  ops("Reset", &CCamMover::Reset);
  ops("MoveTo", &CCamMover::MoveTo, {"target"});
}

void CCamMover::OnFirstFrame() {
  if (!Cam)
    engine::Log::Error("CCamMover on \"" + GetSceneObject().GetPath() +
                       "\": field \"Cam\": no camera object; nothing moves");
  CurrAcc = AccelerationMeterPerSecSec;
  // Distance needed to brake from full speed, v * v / (2 * a): a CamSpeed of 4 with an
  // acceleration of 2 gives 4 meters. It is worked out once here, so later changes to either field
  // do not alter it. Without acceleration it is 0, which also avoids the division.
  DistToDeccelarationMeter = AccelerationMeterPerSecSec > 0
                                 ? CamSpeed * CamSpeed / AccelerationMeterPerSecSec * 0.5f
                                 : 0.0f;
}

// Stops the move and forgets the speed, so the next MoveTo accelerates from rest. The camera stays
// where it is.
void CCamMover::Reset() {
  MoveCam = false;
  CurrSpeed = 0;
  CurrAcc = AccelerationMeterPerSecSec;
}

// Leaves CurrSpeed alone: a new target given in mid-move is approached at the speed already
// reached.
void CCamMover::MoveTo(glm::vec3 target) {
  TargetPos = target;
  MoveCam = true;
}

void CCamMover::OnFrameTick() {
  engine::SceneObject* cam = Cam.Get();
  if (!MoveCam || !cam) return;
  const float dt = static_cast<float>(GetWorld().GetTime().GetDeltaTime());
  const glm::vec3 to_target = TargetPos - cam->GetPosition();
  const float dist = glm::length(to_target);
  // Ends the move without snapping to the target, so the camera may rest up to kArrivedDistance
  // short of it. This check also keeps a zero distance away from the division below.
  if (dist < kArrivedDistance) {
    MoveCam = false;
  } else {
    CurrSpeed = std::clamp(CurrSpeed + dt * CurrAcc, 0.0f, CamSpeed);
    // A camera that starts inside its braking distance would otherwise brake to a halt at once.
    const float speed = std::max(CurrSpeed, std::min(kCrawlSpeed, CamSpeed));
    Dir = to_target / dist;
    // The step is capped at the remaining distance, so a long frame lands on the target rather
    // than passing it.
    cam->SetPosition(cam->GetPosition() + Dir * std::min(speed * dt, dist));
    // Chooses the acceleration for the next frame, from the distance measured before this step.
    CurrAcc =
        dist <= DistToDeccelarationMeter ? -AccelerationMeterPerSecSec : AccelerationMeterPerSecSec;
  }
  // The platform follows along z only and keeps its own x and y: with the camera at z 20 and a
  // distance of 8 it goes to z 12. This still runs on the arrival frame, then stops with the move.
  if (engine::SceneObject* platform = Platform.Get()) {
    const glm::vec3 p = platform->GetPosition();
    platform->SetPosition({p.x, p.y, cam->GetPosition().z - Cam2PlatformDist});
  }
}

// ---- orbit -------------------------------------------------------------------------------

void CCameraOrbitController::Describe(engine::Fields& f) {
  f("FollowBody", FollowBody);
  f("IsMoveable", IsMoveable);
  f("AzimuthAnglePix2Deg", AzimuthAnglePix2Deg);
}

void CCameraOrbitController::Operations(engine::OpTable& ops) {
  ops("SetIsMoveable", &CCameraOrbitController::SetIsMoveable, {"val"});
  // A course switches the orbit on once its scripted shots are done; it takes the follow
  // offset of that moment.
  ops("SetEnabled", [](CCameraOrbitController& c, bool enabled) { c.SetEnabled(enabled); },
      {"enabled"});
}

void CCameraOrbitController::OnCreate() { Instance = this; }

void CCameraOrbitController::OnFirstFrame() {
  AzimuthRamp.UseClock(GetWorld().GetTime());
  AzimuthRamp.SetRampRate(kAzimuthRateDegPerSec);
  if (!FollowBody) FollowBody = FindRigCamera(GetWorld());
  engine::VirtualCamera* rig = FollowBody.Get();
  // Returning here leaves the stored offset unread; UpdateOrbitMove makes the same check and does
  // nothing while there is no rig.
  if (!rig) {
    LogNoRig(*this);
    return;
  }
  // This offset is the base that later turns start from.
  CurrentFollowOffset = rig->GetFollowOffset();
  InputControllerTimer.UseClock(GetWorld().GetTime());
  InputControllerTimer.Tick();
  engine::Camera* main = engine::Camera::Main(GetWorld());
  if (main) LookAt2CameraVec = main->GetSceneObject().GetPosition() - rig->GetLookAtPosition();
  engine::Log::Debug("Initial followoffset: " + VectorText(CurrentFollowOffset));
  engine::Log::Debug("LookAt2CameraVec: " + VectorText(LookAt2CameraVec));
  InitialFollowOffset = CurrentFollowOffset;
  ElevationHeightMeter = CurrentFollowOffset.y;
  // Replaces whatever value the field was given; to hold the orbit still, call SetIsMoveable after
  // the first frame.
  IsMoveable = true;
  IsMoving = false;
}

void CCameraOrbitController::OnLateFrameTick() { UpdateOrbitMove(); }

void CCameraOrbitController::UpdateOrbitMove() {
  engine::VirtualCamera* rig = FollowBody.Get();
  if (!rig) return;
  const engine::Input& input = GetWorld().GetInput();
  // CurrentFollowOffset is not changed by the orbit, so each frame turns the same base by the full
  // angle and rounding errors do not build up.
  InitialFollowOffset = CurrentFollowOffset;
  ElevationHeightMeter = InitialFollowOffset.y;
  const glm::vec2 pointer = input.GetPointerPosition();
  // The drag is measured from where the pointer went down, not from the last frame.
  if (input.WasPointerPressed()) OrbitMouseRef = {pointer, 0};
  if (!input.IsPointerHeld()) {
    IsMoving = false;
  } else if (IsMoveable) {
    IsMoving = true;
    // With LastAzimuthDeg 30, a drag from x 100 to x 180 and 0.25 degrees per pixel, the target is
    // 30 + 80 * 0.25 = 50. The ramp then moves toward it at its limited rate.
    AzimuthRamp.SetTargetVal(LastAzimuthDeg + (pointer.x - OrbitMouseRef.x) * AzimuthAnglePix2Deg);
    AzimuthTargetAngleDeg = AzimuthRamp.Update();
  }
  // Written on each late tick, even without a drag, so a follow offset set elsewhere is replaced
  // while this component runs. Turning about the y axis keeps the height.
  rig->SetFollowOffset(
      CMath::RotatePointAround(InitialFollowOffset, {0, 0, 0}, {0, 1, 0}, AzimuthTargetAngleDeg));
  // Stores the angle the ramp had reached, not its target, so the next drag continues from what is
  // on screen without a jump.
  if (input.WasPointerReleased()) LastAzimuthDeg = AzimuthRamp.GetCurrentVal();
}

// Wraps by one turn at most before clamping: 370 becomes 10, but 800 becomes 440 and is then cut
// to max. Needs min <= max.
float CCameraOrbitController::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

// ---- timed actions -----------------------------------------------------------------------

void CCameraMoveAction::Describe(engine::Fields& f) {
  f("FollowBody", FollowBody);
  f("Description", Description);
  f("Key", Key);
  f("Curve", Curve);
  f("StartOnEnable", StartOnEnable);
  f("Speed", Speed);
  f("InDelay", InDelay);
  f("OutDelay", OutDelay);
  f("UseScaledTime", UseScaledTime);
  f("CallMethods", CallMethods);
}

void CCameraMoveAction::Operations(engine::OpTable& ops) {
  ops("ForceStart", [](CCameraMoveAction& a) { a.ForceStart(); });
}

void CCameraMoveAction::OnFirstFrame() {
  if (!FollowBody) FollowBody = FindRigCamera(GetWorld());
}

// Looks again on each call while no camera is known, since a routine started on activation may ask
// before OnFirstFrame and a camera may turn up later. The failure is logged only once per action.
engine::VirtualCamera* CCameraMoveAction::Rig() {
  if (!FollowBody) FollowBody = FindRigCamera(GetWorld());
  if (!FollowBody && !RigReported) {
    RigReported = true;
    LogNoRig(*this);
  }
  return FollowBody.Get();
}

float CCameraMoveAction::FrameDelta() const {
  const engine::Time& time = GetWorld().GetTime();
  return static_cast<float>(UseScaledTime ? time.GetUnscaledDeltaTime() : time.GetDeltaTime());
}

// The count goes up first, so a bound method that reads FinishedCount already sees this run
// included.
void CCameraMoveAction::Finish() {
  ++FinishedCount;
  engine::InvokeBindings(CallMethods, *this, "CallMethods");
}

void CCameraMoveAction::Restart() {
  // Stop before starting: once MainCr is overwritten, the old routine could no longer be stopped
  // and both would drive the camera.
  StopRoutine(MainCr);
  MainCr = StartRoutine(Glide(this));
}

engine::Routine CCameraMoveAction::Glide(engine::Ref<CCameraMoveAction> self) {
  co_await engine::Wait(self->InDelay);
  // The component may be gone after any wait, so self is tested after each one. Rig comes before
  // SetUp because the SetUp methods use the camera without a null check. If either fails the run
  // ends here and Finish is not called.
  if (!self || !self->Rig() || !self->SetUp()) co_return;
  float t = 0;
  while (t < 1) {
    // A speed of zero or less would never arrive: such an action blends at once.
    t = self->Speed > 0 ? t + self->FrameDelta() * self->Speed : 1.0f;
    // Progress advances before the first blend, so t starts above 0 and its last value may exceed
    // 1: 0.9 plus a step of 0.2 passes 1.1. Each Blend must cope with that. A Speed of 2 takes
    // about half a second.
    self->Blend(t);
    co_await engine::NextFrame();
    if (!self) co_return;
  }
  self->Complete();
  co_await engine::Wait(self->OutDelay);
  if (self) self->Finish();
}

// Target changer.

void CCameraTargetChanger::Describe(engine::Fields& f) {
  CCameraMoveAction::Describe(f);
  f("TargetObject", TargetObject);
}

void CCameraTargetChanger::Operations(engine::OpTable& ops) {
  // The base call keeps ForceStart available on this type.
  CCameraMoveAction::Operations(ops);
  ops("SetTarget",
      [](CCameraTargetChanger& c, std::string path) { c.SetTarget(c.GetWorld().FindByPath(path)); },
      {"target"});
}

// The camera is aimed at this helper instead of the target, so the view can slide across. The
// former helper is left in the scene, as the camera may still be following it.
void CCameraTargetChanger::NewTempObject() {
  TempObject = GetWorld().CreateObject(GetSceneObject().GetName() + " Target");
}

void CCameraTargetChanger::OnActivate() {
  // The helper must exist before the glide starts, or SetUp would refuse to run.
  NewTempObject();
  if (StartOnEnable) Restart();
}

void CCameraTargetChanger::OnDestroy() { StopRoutine(MainCr); }

// Starts no glide by itself; the next run's SetUp attaches the camera to the new helper.
void CCameraTargetChanger::SetTarget(engine::SceneObject* target) {
  TargetObject = target;
  NewTempObject();
}

bool CCameraTargetChanger::SetUp() {
  engine::VirtualCamera* rig = Rig();
  if (!TargetObject || !TempObject) {
    engine::Log::Error("CCameraTargetChanger on \"" + GetSceneObject().GetPath() +
                       "\": field \"TargetObject\": no target; the camera keeps its target");
    return false;
  }
  engine::Log::Debug("Cam Target Change Started");
  // The old look point is read and the helper placed on it before the camera is switched over, so
  // the switch itself does not move the view.
  From = rig->GetLookAtPosition();
  TempObject->SetPosition(From);
  rig->SetLookAt(TempObject.Get());
  rig->SetFollow(TempObject.Get());
  return true;
}

void CCameraTargetChanger::Blend(float t) {
  if (!TempObject || !TargetObject) return;
  const float v = std::clamp(Curve.Evaluate(std::clamp(t, 0.0f, 1.0f)), 0.0f, 1.0f);
  // The target's position is read afresh each frame, so a moving target is still met at the end:
  // halfway from 0 toward 10 gives 5, and if the target has moved to 20 it gives 10.
  TempObject->SetPosition(From + (TargetObject->GetPosition() - From) * v);
}

void CCameraTargetChanger::Complete() {
  // The camera keeps following the target from now on.
  if (TempObject && TargetObject) TempObject->SetParent(TargetObject.Get());
  engine::Log::Debug("Cam Target Change Complete");
}

// Lerp offset.

void CCameraLerpOffset::Describe(engine::Fields& f) {
  CCameraMoveAction::Describe(f);
  f("ToOffset", ToOffset);
  f("ObjOffset", ObjOffset);
}

void CCameraLerpOffset::Operations(engine::OpTable& ops) {
  CCameraMoveAction::Operations(ops);
  ops("StartOffset", &CCameraLerpOffset::StartOffset);
}

void CCameraLerpOffset::OnActivate() {
  if (StartOnEnable) StartOffset();
}

void CCameraLerpOffset::StartOffset() {
  // A new start replaces a glide still running; two would fight over the offsets.
  StopRoutine(MainCr);
  // At a speed of zero or less Set applies the end offsets exactly, without consulting the curve.
  MainCr = Speed > 0 ? StartRoutine(Glide(this)) : StartRoutine(Set(this));
}

bool CCameraLerpOffset::SetUp() {
  engine::VirtualCamera* rig = Rig();
  // Read after InDelay has passed, so the glide starts from the offsets in force then, not those
  // at the time of the call.
  From = rig->GetFollowOffset();
  ObjFrom = rig->GetTrackedObjectOffset();
  return true;
}

// Neither t nor the curve's value is clamped: a curve that rises above 1 overshoots.
void CCameraLerpOffset::Blend(float t) {
  engine::VirtualCamera* rig = Rig();
  if (!rig) return;
  const float v = Curve.Evaluate(t);
  // From 2 to 4 with a curve value of 1.1 gives 4.2.
  rig->SetFollowOffset(From + v * (ToOffset - From));
  rig->SetTrackedObjectOffset(ObjFrom + v * (ObjOffset - ObjFrom));
}

void CCameraLerpOffset::Complete() { engine::Log::Debug("Cam Lerp Offset Complete"); }

engine::Routine CCameraLerpOffset::Set(engine::Ref<CCameraLerpOffset> self) {
  co_await engine::Wait(self->InDelay);
  if (!self) co_return;
  // Unlike Glide, a missing camera does not end this routine: it still waits OutDelay and calls
  // Finish.
  if (engine::VirtualCamera* rig = self->Rig()) {
    rig->SetFollowOffset(self->ToOffset);
    rig->SetTrackedObjectOffset(self->ObjOffset);
  }
  co_await engine::Wait(self->OutDelay);
  if (self) self->Finish();
}

// Move towards.

void CCameraMoveTowards::Describe(engine::Fields& f) {
  CCameraMoveAction::Describe(f);
  f("TargetDistanceFromCam", TargetDistanceFromCam);
}

void CCameraMoveTowards::OnActivate() {
  if (StartOnEnable) Restart();
}

void CCameraMoveTowards::OnDestroy() { StopRoutine(MainCr); }

bool CCameraMoveTowards::SetUp() {
  Offset = Rig()->GetFollowOffset();
  const float length = glm::length(Offset);
  // Keeps the direction and changes only the length: (0, 3, -4) has length 5, so a distance of 10
  // gives (0, 6, -8). A zero offset has no direction and is kept, which makes the glide stand
  // still.
  To = length > 0 ? Offset / length * TargetDistanceFromCam : Offset;
  return true;
}

void CCameraMoveTowards::Blend(float t) {
  engine::VirtualCamera* rig = Rig();
  if (!rig) return;
  // The curve's value is clamped, so the camera cannot go past To even when the curve rises above
  // 1.
  const float v = std::clamp(Curve.Evaluate(t), 0.0f, 1.0f);
  rig->SetFollowOffset(Offset + (To - Offset) * v);
}

void CCameraMoveTowards::Complete() { engine::Log::Debug("Cam Move Towards Complete"); }

void CCameraOrbit::Describe(engine::Fields& f) { f("FollowBody", FollowBody); }

}  // namespace entourage
