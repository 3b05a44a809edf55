// Guidance for a launched physics body: it flies at MaxSpeed and turns its heading toward the
// target in proportion to the heading error, no faster than the turn-rate limit (a slower
// limit for the rest of the flight once it has lined up from afar). The heading errors are
// summed; once that sum passes TargetMissSumOfErrorLimit the shot has missed: guidance stops
// and gravity takes the body. Nothing here detects a hit. Flight runs in frame ticks after
// Init(); gravity is off while guided.
#pragma once

#include <glm/vec3.hpp>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class PhysicsBody;
class SceneObject;
}  // namespace engine

namespace entourage {

class CHommingGuidance : public engine::Component {
  ENGINE_TYPE(CHommingGuidance)
 public:
  engine::Ref<engine::SceneObject> Target;
  float RotationRateDegPerSec = 100;
  float RotationRateWhenCloseToTargetDegPerSec = 10;
  float MaxSpeed = 10;
  glm::vec3 LaunchDirection{0, 0, 1};
  float MaxLauncElevationAngleDeg = 0;
  float TargetMissSumOfErrorLimit = 2000;
  float Kp = 0.5f;
  bool ShouldUseUserAngularVel = false;
  glm::vec3 AngularVelOfObjectDegPerSec{0, 0, 0};
  float RightDeflectionMeter = 0;
  float TimeToReachSec = 0;
  float CurrRotationRateDeg = 0;
  float SumOfErrorDeg = 0;
  bool IsMissed = false;
  bool GuidanceEnabled = true;
  float CurrRightDeflection = 0;
  glm::vec3 Dir{0, 0, 1};

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

  // Call once at launch.
  void Init();
  bool GetIsMissed() const { return IsMissed; }
  bool IsLaunched() const { return Launched; }

 private:
  engine::Ref<engine::PhysicsBody> Body;
  CTickTock Timer;
  bool Launched = false;
};

}  // namespace entourage
