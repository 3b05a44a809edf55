// A virtual camera: one shot the camera rig can give to the main camera.
//
// Each frame the live virtual camera (CameraRigService) works out a pose in stages:
//   follow  position = follow target's world position + Body.FollowOffset (world axes);
//           without a follow target the virtual camera's own object position;
//   aim     rotation looks at the look-at target's position + Aim.TrackedObjectOffset, +y up;
//           without a look-at target the object's own rotation;
//   noise   when enabled, a smooth shake on top: offsets along the camera's own axes and
//           small turns, each channel AmplitudeGain x its amplitude, swinging about
//           FrequencyGain x Frequency times a second of game time.
// The follow and aim result is written back to the virtual camera's object (so the shot can
// be read like any object); the shake only reaches the main camera. The stages are members:
// the rig's children hold a VirtualCamera, and through it the follow, aim and noise stages.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

struct LensSettings {
  static constexpr std::string_view kTypeName = "LensSettings";
  float FieldOfView = 60;  // vertical, degrees
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000;
  float OrthographicSize = 5;  // used when the main camera is orthographic
  void Describe(Fields& f) {
    f("FieldOfView", FieldOfView);
    f("NearClipPlane", NearClipPlane);
    f("FarClipPlane", FarClipPlane);
    f("OrthographicSize", OrthographicSize);
  }
};

// The follow body.
struct FollowStage {
  static constexpr std::string_view kTypeName = "FollowStage";
  glm::vec3 FollowOffset{0, 0, -10};
  void Describe(Fields& f) { f("FollowOffset", FollowOffset); }
};

// The aim composer.
struct AimStage {
  static constexpr std::string_view kTypeName = "AimStage";
  glm::vec3 TrackedObjectOffset{0, 0, 0};
  void Describe(Fields& f) { f("TrackedObjectOffset", TrackedObjectOffset); }
};

struct NoiseStage {
  static constexpr std::string_view kTypeName = "NoiseStage";
  bool Enabled = false;
  float AmplitudeGain = 1;
  float FrequencyGain = 1;
  glm::vec3 PositionAmplitude{0.05f, 0.05f, 0.02f};  // metres per unit of gain: right, up, forward
  glm::vec3 RotationAmplitude{0.6f, 0.6f, 0.3f};     // degrees per unit of gain: pitch, yaw, roll
  float Frequency = 1;                               // swings per second at a frequency gain of 1
  void Describe(Fields& f) {
    f("Enabled", Enabled);
    f("AmplitudeGain", AmplitudeGain);
    f("FrequencyGain", FrequencyGain);
    f("PositionAmplitude", PositionAmplitude);
    f("RotationAmplitude", RotationAmplitude);
    f("Frequency", Frequency);
  }
  // Noise periods travelled so far; advanced by game time x frequency, so a falling frequency
  // gain slows the shake down instead of running it backwards.
  double Phase = 0;
};

struct CameraPose {
  glm::vec3 Position{0, 0, 0};
  glm::quat Rotation{1, 0, 0, 0};
};

class VirtualCamera final : public Component {
  ENGINE_TYPE(VirtualCamera)
 public:
  int Priority = 10;
  Ref<SceneObject> FollowTarget;
  Ref<SceneObject> LookAtTarget;
  LensSettings Lens;
  FollowStage Body;
  AimStage Aim;
  NoiseStage Noise;

  void Describe(Fields& f) override;
  void OnActivate() override;
  void OnDeactivate() override;

  int GetPriority() const { return Priority; }
  void SetPriority(int priority) { Priority = priority; }

  // Targets.
  SceneObject* GetFollow() const { return FollowTarget.Get(); }
  void SetFollow(SceneObject* target) { FollowTarget = target; }
  SceneObject* GetLookAt() const { return LookAtTarget.Get(); }
  void SetLookAt(SceneObject* target) { LookAtTarget = target; }
  // The look-at target's world position; the virtual camera's own without a target.
  glm::vec3 GetLookAtPosition() const;

  // Lens.
  float GetFieldOfView() const { return Lens.FieldOfView; }
  void SetFieldOfView(float degrees) { Lens.FieldOfView = degrees; }
  void SetNearClipPlane(float distance) { Lens.NearClipPlane = distance; }
  void SetFarClipPlane(float distance) { Lens.FarClipPlane = distance; }
  void SetClipPlanes(float near_plane, float far_plane) {
    Lens.NearClipPlane = near_plane;
    Lens.FarClipPlane = far_plane;
  }

  // Stages.
  FollowStage& GetFollowStage() { return Body; }
  AimStage& GetAimStage() { return Aim; }
  NoiseStage& GetNoise() { return Noise; }
  glm::vec3 GetFollowOffset() const { return Body.FollowOffset; }
  void SetFollowOffset(glm::vec3 offset) { Body.FollowOffset = offset; }
  glm::vec3 GetTrackedObjectOffset() const { return Aim.TrackedObjectOffset; }
  void SetTrackedObjectOffset(glm::vec3 offset) { Aim.TrackedObjectOffset = offset; }
  bool IsNoiseEnabled() const { return Noise.Enabled; }
  void SetNoiseEnabled(bool enabled) { Noise.Enabled = enabled; }
  float GetAmplitudeGain() const { return Noise.AmplitudeGain; }
  void SetAmplitudeGain(float gain) { Noise.AmplitudeGain = gain; }
  float GetFrequencyGain() const { return Noise.FrequencyGain; }
  void SetFrequencyGain(float gain) { Noise.FrequencyGain = gain; }

  // Rig side: runs the stages for a frame of `game_delta` seconds and returns the pose the
  // main camera takes (follow and aim written to this object, noise on top).
  CameraPose UpdateShot(double game_delta);
  // The shake alone, at the noise stage's current phase (zero when the stage is off).
  CameraPose GetNoiseOffset() const;

  // Rig side: larger = activated later; decides between equal priorities.
  std::uint64_t GetActivationSerial() const { return ActivationSerial; }
  void SetActivationSerial(std::uint64_t serial) { ActivationSerial = serial; }

 private:
  std::uint64_t ActivationSerial = 0;
};

}  // namespace engine
