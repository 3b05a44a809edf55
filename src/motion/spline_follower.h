// Keeps a scene object moving along a closed track at a set speed and lateral offset. The
// follower waits until its track is initialised, then every frame finds where it is on the
// track, measures its lateral offset, and moves on by speed × frame time along its heading's
// share of the track direction: the track's own direction (FollowSplineTangent) or the
// object's forward axis (FollowObjectForward). From the 102nd update a turn filter limits how
// fast the heading may turn: a sharp bend makes the follower steer by its own axis at the
// limited rate until its heading has caught up with the track. With a navigation agent the
// follower hands the agent its moves (and MoveLeft shifts it sideways) instead of placing it.
// A speed that is not a number stands the follower still (logged once).
#pragma once

#include <glm/vec3.hpp>

#include "foundation/c_ramp_generic.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/nav/nav_agent.h"
#include "platform/spline/closed_spline.h"

namespace entourage {

ENGINE_ENUM(ESplineState, Init, Ready)
ENGINE_ENUM(EPathFollowMode, FollowSplineTangent, FollowObjectForward)

class CSplineFollower : public engine::Component {
  ENGINE_TYPE(CSplineFollower)
 public:
  engine::Ref<engine::ClosedSpline> Spline;
  float LimitDistanceRightFromSpline = 10;
  float SpeedMeterPerSec = 10;
  float Tf = 0;
  float Distance = 0;
  float RightDistanceFromSpline = 0;
  bool UseSplineForward = true;
  bool AlignWithSplineTangent = true;
  engine::Ref<engine::NavAgent> mNavAgent;
  float TurnRateDegPerSec = 60;
  float MotionDirection = 1;
  float RightDistanceFromSplineCmd = 0;
  CRampGeneric RightRamp;
  float MoveRightCmdVal = 0;
  float SplineUnitLengthMeter = 0;
  float SplineLengthMeters = 0;
  ESplineState SplineState = ESplineState::Init;
  glm::vec3 InitialPos{0, 0, 0};
  int UpdateCount = 0;
  glm::vec3 AgentMoveCommand{0, 0, 0};
  glm::vec3 PositionErrorVec{0, 0, 0};
  glm::vec3 PrevForward{0, 0, 1};
  EPathFollowMode PathFollowMode = EPathFollowMode::FollowSplineTangent;
  EPathFollowMode NextPathMode = EPathFollowMode::FollowSplineTangent;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  bool IsSplineReady() const { return SplineState == ESplineState::Ready; }
  bool IsSplineInit() const { return Spline && Spline->IsInitialized(); }
  void CopyTo(CSplineFollower& other) const;
  void MoveLeft(float val);
  void GetPathParamsFromPostion(glm::vec3& tangent, glm::vec3& right, float& distance,
                                float& tf) const;
  void ComputePathVectors(glm::vec3& tangent, glm::vec3& right, bool interp) const;

 private:
  void ComputeSplineVectorsByDistance(float d, glm::vec3& tangent, glm::vec3& right,
                                      bool interp) const;
  void UpdatePosition(float dt);
  glm::vec3 FilterTurn(glm::vec3 forward, glm::vec3 up, float dt);
  bool Reported = false;
};

}  // namespace entourage
