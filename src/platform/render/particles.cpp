#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/engine/content.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// A data file asking for millions of particles must not take the memory of the device with it.
constexpr int kParticleLimit = 100000;
// Carries are sums of many small float steps; without this slack 60 frames of 1/60 s at
// 10 per second could come out one particle short.
constexpr double kCarrySlack = 1e-6;

int TakeWhole(double& carry) {
  const double whole = std::floor(carry + kCarrySlack);
  if (whole <= 0) return 0;
  carry -= whole;
  return whole > kParticleLimit ? kParticleLimit : static_cast<int>(whole);
}

}  // namespace

void ParticleEffect::Describe(Fields& f) {
  f("PlayOnAwake", PlayOnAwake);
  f("Looping", Looping);
  f("Duration", Duration);
  f("StartLifetime", StartLifetime);
  f("StartSpeed", StartSpeed);
  f("StartSize", StartSize);
  f("StartColor", StartColor);
  f("RateOverTime", RateOverTime);
  f("RateOverDistance", RateOverDistance);
  f("RateOverDistanceMultiplier", RateOverDistanceMultiplier);
  f("MaxParticles", MaxParticles);
  f("GravityModifier", GravityModifier);
  f("SimulationSpace", SimulationSpace);
  f("ShapeRadius", ShapeRadius);
}

void ParticleEffect::ValidateSettings() {
  const std::string where = "ParticleEffect on \"" + GetSceneObject().GetPath() + "\": field ";
  // `!(value >= low)` also catches NaN.
  auto keep_at_least = [&where](const char* field, float& value, float low, bool strict,
                                float fallback) {
    if (strict ? value > low : value >= low) return;
    Log::Error(where + field + " = " + std::to_string(value) + " is out of range; using " +
               std::to_string(fallback));
    value = fallback;
  };
  keep_at_least("Duration", Duration, 0, true, 5);
  keep_at_least("StartLifetime", StartLifetime, 0, false, 5);
  keep_at_least("RateOverTime", RateOverTime, 0, false, 0);
  keep_at_least("RateOverDistance", RateOverDistance, 0, false, 0);
  keep_at_least("ShapeRadius", ShapeRadius, 0, false, 0);
  if (MaxParticles < 0 || MaxParticles > kParticleLimit) {
    Log::Error(where + "MaxParticles = " + std::to_string(MaxParticles) +
               " is out of range; using 1000");
    MaxParticles = 1000;
  }
}

// The buffer is sized when the effect is created with its scene, so its first play in the
// middle of a level does not allocate.
void ParticleEffect::OnCreate() {
  ValidateSettings();
  EnsureCapacity();
}

void ParticleEffect::OnActivate() {
  if (PlayOnAwake) Play();
}

// A pooled effect comes back from the pool as a fresh effect, as it would from its template.
void ParticleEffect::OnDeactivate() { Stop(true); }

void ParticleEffect::Play() {
  if (Playing) return;
  EnsureCapacity();
  Playing = true;
  CycleTime = 0;
  TimeCarry = 0;
  DistanceCarry = 0;
  // The first tick only takes the position: an effect placed right after it starts (a pooled
  // copy moved onto the player) must not emit for the jump.
  HasLastPosition = false;
}

void ParticleEffect::Stop(bool clear) {
  Playing = false;
  TimeCarry = 0;
  DistanceCarry = 0;
  if (clear) Clear();
}

void ParticleEffect::Clear() { Live = 0; }

bool ParticleEffect::IsEmitting() const {
  return Playing && EmissionEnabled && (Looping || CycleTime < Duration);
}

void ParticleEffect::EnsureCapacity() {
  const size_t capacity = static_cast<size_t>(std::clamp(MaxParticles, 0, kParticleLimit));
  if (Buffer.size() == capacity) return;
  Live = std::min(Live, capacity);
  Buffer.resize(capacity);
}

void ParticleEffect::Emit(int count) {
  EnsureCapacity();
  const glm::vec3 origin = GetSceneObject().GetPosition();
  for (int i = 0; i < count && Live < Buffer.size(); ++i) SpawnFromShape(origin);
}

void ParticleEffect::Emit(const ParticleEmitParams& params) {
  EnsureCapacity();
  Particle p;
  p.Position = params.Position;
  p.Velocity = params.Velocity;
  p.StartSize = params.StartSize;
  p.StartLifetime = params.StartLifetime;
  p.RemainingLifetime = params.StartLifetime;
  p.StartColor = params.StartColor;
  Spawn(p);
}

int ParticleEffect::GetParticles(std::span<Particle> out) const {
  const size_t n = std::min(out.size(), Live);
  std::copy_n(Buffer.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleEffect::SetParticles(std::span<const Particle> in) {
  const size_t n = std::min(in.size(), Live);
  std::copy_n(in.begin(), n, Buffer.begin());
  RemoveDead();
}

void ParticleEffect::OnFrameTick() {
  const double dt = GetWorld().GetTime().GetDeltaTime();
  AgeParticles(static_cast<float>(dt));
  if (Playing) {
    if (IsEmitting()) EmitOverTime(dt);
    EmitOverDistance();
    CycleTime += dt;
    if (Looping) {
      // Duration may have been set to 0 at run time; such a cycle simply never wraps.
      if (Duration > 0 && CycleTime >= Duration)
        CycleTime = std::fmod(CycleTime, static_cast<double>(Duration));
    } else if (CycleTime >= Duration && Live == 0) {
      Playing = false;
    }
  }
}

void ParticleEffect::AgeParticles(float dt) {
  if (Live == 0) return;
  const glm::vec3 pull = GravityInSimulationSpace() * dt;
  for (size_t i = 0; i < Live; ++i) {
    Particle& p = Buffer[i];
    p.RemainingLifetime -= dt;
    p.Velocity += pull;
    p.Position += p.Velocity * dt;
  }
  RemoveDead();
}

void ParticleEffect::RemoveDead() {
  // Stable, so the buffer stays oldest first for callers that hold on to "the first particle".
  size_t keep = 0;
  for (size_t i = 0; i < Live; ++i)
    if (Buffer[i].RemainingLifetime > 0) Buffer[keep++] = Buffer[i];
  Live = keep;
}

void ParticleEffect::EmitOverTime(double dt) {
  // A one-shot cycle emits only for the part of this frame that lies inside it.
  const double inside = Looping ? dt : std::clamp(Duration - CycleTime, 0.0, dt);
  TimeCarry += static_cast<double>(RateOverTime) * inside;
  const glm::vec3 origin = GetSceneObject().GetPosition();
  for (int n = TakeWhole(TimeCarry); n > 0; --n) SpawnFromShape(origin);
}

void ParticleEffect::EmitOverDistance() {
  const glm::vec3 now = GetSceneObject().GetPosition();
  const glm::vec3 from = LastWorldPosition;
  const bool had_position = HasLastPosition;
  LastWorldPosition = now;
  HasLastPosition = true;
  const double rate = static_cast<double>(RateOverDistance) * RateOverDistanceMultiplier;
  if (!had_position || !IsEmitting() || !(rate > 0)) return;
  DistanceCarry += static_cast<double>(glm::length(now - from)) * rate;
  // Spread along the path so a fast-moving trail has no gaps at the frame boundaries.
  const int n = TakeWhole(DistanceCarry);
  for (int i = 1; i <= n; ++i) SpawnFromShape(from + (now - from) * (static_cast<float>(i) / n));
}

void ParticleEffect::SpawnFromShape(glm::vec3 origin_world) {
  if (Live >= Buffer.size()) return;
  Random& random = RandomSource ? *RandomSource : Random::Global();
  const glm::vec3 direction = random.OnUnitSphere();
  const glm::vec3 offset = direction * (ShapeRadius * random.Value01());
  const SceneObject& object = GetSceneObject();
  Particle p;
  if (SimulationSpace == EParticleSimulationSpace::World) {
    const glm::quat rotation = object.GetRotation();
    p.Position = origin_world + rotation * offset;
    p.Velocity = rotation * direction * StartSpeed;
  } else {
    p.Position = object.InverseTransformPoint(origin_world) + offset;
    p.Velocity = direction * StartSpeed;
  }
  p.StartSize = StartSize;
  p.StartLifetime = StartLifetime;
  p.RemainingLifetime = StartLifetime;
  p.StartColor = StartColor;
  Spawn(p);
}

void ParticleEffect::Spawn(const Particle& p) {
  // A particle born dead would only be removed again by the next tick.
  if (Live < Buffer.size() && p.RemainingLifetime > 0) Buffer[Live++] = p;
}

glm::vec3 ParticleEffect::GravityInSimulationSpace() const {
  const glm::vec3 down{0, -kGravity * GravityModifier, 0};
  if (SimulationSpace == EParticleSimulationSpace::World) return down;
  return glm::inverse(GetSceneObject().GetRotation()) * down;
}

void RegisterParticleTypes() { TypeRegistry::Global().Register<ParticleEffect>(); }

}  // namespace engine
