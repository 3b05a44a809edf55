/*
 * Works out one camera shot per call and keeps the camera enrolled in the rig while it is active.
 * UpdateShot starts from the object's own pose, applies follow, then aim, stores that steady pose,
 * and adds shake only to the returned copy. Noise.Phase carries the shake between frames;
 * GetNoiseOffset reads it without advancing it.
 */
#include "platform/render/virtual_camera.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"
#include "platform/render/camera_rig_service.h"
#include "platform/render/smooth_noise.h"

namespace engine {
namespace {

// Each channel swings at a slightly different rate so the shake never looks periodic.
constexpr float kChannelRate[6] = {1.0f, 1.17f, 0.89f, 1.31f, 0.77f, 1.07f};

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void VirtualCamera::Describe(Fields& f) {
  f("Priority", Priority);
  f("FollowTarget", FollowTarget);
  f("LookAtTarget", LookAtTarget);
  f("Lens", Lens);
  f("Body", Body);
  f("Aim", Aim);
  f("Noise", Noise);
}

void VirtualCamera::OnActivate() {
  if (auto* rig = GetWorld().GetService<CameraRigService>()) rig->Register(*this);
}

void VirtualCamera::OnDeactivate() {
  if (auto* rig = GetWorld().GetService<CameraRigService>()) rig->Unregister(*this);
}

glm::vec3 VirtualCamera::GetLookAtPosition() const {
  if (const SceneObject* target = LookAtTarget.Get()) return target->GetPosition();
  return GetSceneObject().GetPosition();
}

CameraPose VirtualCamera::UpdateShot(double game_delta) {
  SceneObject& self = GetSceneObject();
  CameraPose pose{self.GetPosition(), self.GetRotation()};
  if (const SceneObject* follow = FollowTarget.Get()) {
    const glm::vec3 p = follow->GetPosition() + Body.FollowOffset;
    if (Finite(p)) pose.Position = p;
  }
  if (const SceneObject* look = LookAtTarget.Get()) {
    // Measured from the position that follow has just set, so the aim must come second.
    const glm::vec3 to = look->GetPosition() + Aim.TrackedObjectOffset - pose.Position;
    // A target on top of the camera gives no direction: keep the last heading.
    if (Finite(to) && glm::length(to) > 1e-5f) pose.Rotation = LookRotation(to, {0, 1, 0});
  }
  // Stored before the shake is added: a camera without targets starts from this pose next frame,
  // and stored shake would pile up.
  self.SetPosition(pose.Position);
  self.SetRotation(pose.Rotation);

  if (Noise.Enabled && std::isfinite(game_delta) && game_delta > 0) {
    // Gain 2 at frequency 1 over 0.5 s advances the phase by 1. A zero rate freezes the shake at
    // its current offset.
    const double rate = static_cast<double>(Noise.FrequencyGain) * Noise.Frequency;
    if (std::isfinite(rate) && rate > 0) Noise.Phase += game_delta * rate;
  }
  const CameraPose shake = GetNoiseOffset();
  // The shake moves along the steady camera's axes, so this must run before the rotation changes.
  pose.Position += pose.Rotation * shake.Position;
  pose.Rotation = pose.Rotation * shake.Rotation;
  return pose;
}

CameraPose VirtualCamera::GetNoiseOffset() const {
  CameraPose offset;
  const float gain = Noise.AmplitudeGain;
  if (!Noise.Enabled || gain == 0 || !std::isfinite(gain)) return offset;
  float n[6];
  for (std::uint32_t c = 0; c < 6; ++c) n[c] = SmoothNoise(Noise.Phase * kChannelRate[c], c);
  const glm::vec3 move = gain * Noise.PositionAmplitude * glm::vec3(n[0], n[1], n[2]);
  const glm::vec3 turn = gain * Noise.RotationAmplitude * glm::vec3(n[3], n[4], n[5]);
  if (Finite(move)) offset.Position = move;
  if (Finite(turn)) offset.Rotation = QuatFromEuler(turn);
  return offset;
}

}  // namespace engine
