// Camera behaviours a level designer places: a third-person camera that follows its owner at
// a fixed offset in the owner's frame, a camera mover with an accelerate-cruise-decelerate
// profile, a drag-to-orbit controller that turns the rig's follow offset about the vertical
// axis, and timed camera actions that glide the rig's target or offsets along a curve and
// then call a callback list.
//
// The rig is the level's virtual camera: the game session manager's, else the live one of
// the camera rig service, else the first in the scene. Without one the rig behaviours log one
// line naming the object and field and do nothing.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "foundation/c_ramp_accel_decel.h"
#include "foundation/c_ramp_generic.h"
#include "foundation/c_tick_tock.h"
#include "platform/anim/curve.h"
#include "platform/engine/component.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class OpTable;
}

namespace entourage {

// The level's virtual camera (see above); null when the scene has none.
engine::VirtualCamera* FindRigCamera(engine::World& world);

class CThirdPersonCam : public engine::Component {
  ENGINE_TYPE(CThirdPersonCam)
 public:
  glm::vec3 CamPositionReleativeToOwner{0, 3, -6};  // x right, y up, z forward of the owner
  glm::vec3 CamLookAtReleativeToOwner{0, -1, 4};    // from the camera point, same frame
  float CamDeltaMovement = 0;                       // not used
  float CamDeltaMovementSpeed = 20;
  float MaxNegativeDeltaMovementMeter = -5;
  float MaxPositiveDeltaMovementMeter = 3;
  CRampAccelDecel DeltaMovementRamp;
  engine::Ref<engine::SceneObject> CamObject;
  engine::Ref<engine::Camera> Cam;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void OnFrameTick() override;

  void SetDeltaMovement(float val) { DeltaMovementRamp.SetTargetVal(val); }
  void StartPositiveDeltaMovement() { SetDeltaMovement(MaxPositiveDeltaMovementMeter); }
  void StartNegativeDeltaMovement() { SetDeltaMovement(MaxNegativeDeltaMovementMeter); }
  void SetMaxViewHeight(float) {}
};

class CCamMover : public engine::Component {
  ENGINE_TYPE(CCamMover)
 public:
  static constexpr float kArrivedDistance = 0.1f;
  // A decelerating camera never crawls slower than this, so it always arrives.
  static constexpr float kCrawlSpeed = 0.25f;
  float CamSpeed = 10;
  glm::vec3 TargetPos{0, 0, 0};
  engine::Ref<engine::SceneObject> Cam;
  engine::Ref<engine::SceneObject> Platform;
  float Cam2PlatformDist = 0;
  glm::vec3 Dir{0, 0, 0};
  bool MoveCam = false;
  float AccelerationMeterPerSecSec = 5;
  float CurrSpeed = 0;
  float CurrAcc = 0;
  float DistToDeccelarationMeter = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void OnFrameTick() override;

  void Reset();
  // Starts a move to `target` (the owner may also set TargetPos and MoveCam directly).
  void MoveTo(glm::vec3 target);
};

class CCameraOrbitController : public engine::Component {
  ENGINE_TYPE(CCameraOrbitController)
 public:
  static inline engine::Ref<CCameraOrbitController> Instance;
  static constexpr float kAzimuthRateDegPerSec = 400;

  glm::vec3 CurrentFollowOffset{0, 0, 0};
  CTickTock InputControllerTimer;
  glm::vec3 LookAt2CameraVec{0, 0, 0};
  engine::Ref<engine::VirtualCamera> FollowBody;  // the rig whose follow stage turns
  bool IsMoveable = true;
  bool IsMoving = false;
  CRampGeneric AzimuthRamp;
  float AzimuthTargetAngleDeg = 0;
  glm::vec3 InitialFollowOffset{0, 0, 0};
  float ElevationHeightMeter = 0;
  glm::vec3 OrbitMouseRef{0, 0, 0};
  float AzimuthAnglePix2Deg = 1.0f / 3.0f;
  float LastAzimuthDeg = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrameTick() override;

  void SetIsMoveable(bool val) { IsMoveable = val; }
  static float ClampAngle(float angle, float min, float max);

 private:
  void UpdateOrbitMove();
};

// A timed camera action: wait InDelay, set up, blend along Curve at Speed per second, wait
// OutDelay, call CallMethods once.
class CCameraMoveAction : public engine::Component {
 public:
  engine::Ref<engine::VirtualCamera> FollowBody;  // the rig whose stages the action moves
  std::string Description = "Enter Description";
  int Key = 0;  // not used
  engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool StartOnEnable = true;
  float Speed = 1;
  float InDelay = 0;
  float OutDelay = 0;
  bool UseScaledTime = false;  // set: the real-clock delta; cleared: the scaled one
  std::vector<engine::UiBinding> CallMethods;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;

  virtual void ForceStart() {}
  // How many times the action has finished and called its list.
  int GetFinishedCount() const { return FinishedCount; }
  bool IsRunning() const { return IsRoutineRunning(MainCr); }

 protected:
  // The rig, found when first needed; null (logged once) without one.
  engine::VirtualCamera* Rig();
  float FrameDelta() const;
  // The shared shape; Blend is called with t after each advance, the first time in the
  // set-up's frame. Returns false from SetUp to abandon the action.
  virtual bool SetUp() { return true; }
  virtual void Blend(float t) { (void)t; }
  virtual void Complete() {}
  static engine::Routine Glide(engine::Ref<CCameraMoveAction> self);
  void Finish();
  void Restart();
  engine::RoutineHandle MainCr = 0;

 private:
  bool RigReported = false;
  int FinishedCount = 0;
};

class CCameraTargetChanger : public CCameraMoveAction {
  ENGINE_TYPE(CCameraTargetChanger)
 public:
  engine::Ref<engine::SceneObject> TargetObject;
  engine::Ref<engine::SceneObject> TempObject;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnActivate() override;
  void OnDestroy() override;

  void ForceStart() override { Restart(); }
  void SetTarget(engine::SceneObject* target);

 protected:
  bool SetUp() override;
  void Blend(float t) override;
  void Complete() override;

 private:
  void NewTempObject();
  glm::vec3 From{0, 0, 0};
};

class CCameraLerpOffset : public CCameraMoveAction {
  ENGINE_TYPE(CCameraLerpOffset)
 public:
  glm::vec3 ToOffset{0, 0, 0};
  glm::vec3 ObjOffset{0, 0, 0};

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnActivate() override;

  void ForceStart() override { StartOffset(); }
  void StartOffset();

 protected:
  bool SetUp() override;
  void Blend(float t) override;
  void Complete() override;

 private:
  static engine::Routine Set(engine::Ref<CCameraLerpOffset> self);
  glm::vec3 From{0, 0, 0};
  glm::vec3 ObjFrom{0, 0, 0};
};

class CCameraMoveTowards : public CCameraMoveAction {
  ENGINE_TYPE(CCameraMoveTowards)
 public:
  float TargetDistanceFromCam = 5;

  void Describe(engine::Fields& f) override;
  void OnActivate() override;
  void OnDestroy() override;

  void ForceStart() override { Restart(); }

 protected:
  bool SetUp() override;
  void Blend(float t) override;
  void Complete() override;

 private:
  glm::vec3 Offset{0, 0, 0};
  glm::vec3 To{0, 0, 0};
};

// Holds a reference to the rig's follow stage and does nothing else.
class CCameraOrbit : public engine::Component {
  ENGINE_TYPE(CCameraOrbit)
 public:
  engine::Ref<engine::VirtualCamera> FollowBody;
  void Describe(engine::Fields& f) override;
};

}  // namespace entourage
