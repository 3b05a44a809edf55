// Particle effects: an emitter component that spawns, moves and ages simple point particles.
//
// Promises: the live particles sit in one buffer sized to MaxParticles when the effect is
// created (again on a Play or Emit after MaxParticles changed; a frame tick never allocates); every
// random draw goes through engine::Random::Global(), so the same seed gives the same particles; the
// effect simulates in its OnFrameTick on the game clock, so a disabled or inactive effect is
// frozen.
//
// Emission runs while the effect plays: RateOverTime particles per second of game clock, plus
// RateOverDistance x RateOverDistanceMultiplier particles per unit the object travels in the
// world. A looping effect emits until Stop(); a one-shot effect emits for Duration seconds and
// stops playing once its last particle has died.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"

namespace engine {

class Random;

// Local: particle positions and velocities are in the effect object's own space and move with
// it (an effect parented to a camera simulates in the camera's space). World: they are world
// coordinates and stay behind as the object moves (walk trails).
ENGINE_ENUM(EParticleSimulationSpace, Local, World)

// One live particle, as the buffer accessors read and write it. Positions and velocities are in
// the effect's simulation space.
struct Particle {
  glm::vec3 Position{0, 0, 0};
  glm::vec3 Velocity{0, 0, 0};
  float StartSize = 1;
  float RemainingLifetime = 0;  // seconds; a particle written back with 0 or less dies at once
  float StartLifetime = 0;
  glm::vec4 StartColor{1, 1, 1, 1};
};

// What Emit(params) spawns: exactly these values, nothing drawn at random.
struct ParticleEmitParams {
  glm::vec3 Position{0, 0, 0};  // simulation space
  glm::vec3 Velocity{0, 0, 0};
  float StartLifetime = 5;
  glm::vec4 StartColor{1, 1, 1, 1};
  float StartSize = 1;
};

class ParticleEffect : public Component {
  ENGINE_TYPE(ParticleEffect)
 public:
  // Design-time settings, in the order data files list them. Runtime writes to the start values
  // affect particles emitted afterwards; MaxParticles applies from the next Play.
  bool PlayOnAwake = true;
  bool Looping = true;
  float Duration = 5;  // seconds of one emission cycle
  float StartLifetime = 5;
  float StartSpeed = 5;
  float StartSize = 1;
  glm::vec4 StartColor{1, 1, 1, 1};
  float RateOverTime = 10;     // particles per second
  float RateOverDistance = 0;  // particles per world unit travelled
  float RateOverDistanceMultiplier = 1;
  int MaxParticles = 1000;
  float GravityModifier = 0;  // x 9.81 m/s^2 downwards
  EParticleSimulationSpace SimulationSpace = EParticleSimulationSpace::Local;
  float ShapeRadius = 1;  // particles start inside this sphere, moving outwards

  void Describe(Fields& f) override;

  // Starts a new emission cycle (live particles are kept). Does nothing while already playing.
  void Play();
  // Stops emitting; live particles age out unless `clear` removes them at once.
  void Stop(bool clear = false);
  void Clear();
  // Spawns `count` particles from the shape at once (capped by the free room in the buffer),
  // whether or not the effect plays.
  void Emit(int count);
  // Spawns one particle with exactly these values (when there is room).
  void Emit(const ParticleEmitParams& params);

  // From Play() until Stop(), or for a one-shot effect until its cycle is over and its last
  // particle has died.
  bool IsPlaying() const { return Playing; }
  // Playing, emission switched on, and (one-shot) still inside its cycle.
  bool IsEmitting() const;
  int ParticleCount() const { return static_cast<int>(Live); }
  bool IsAlive() const { return Playing || Live > 0; }

  void SetEmissionEnabled(bool enabled) { EmissionEnabled = enabled; }
  bool IsEmissionEnabled() const { return EmissionEnabled; }
  float GetRateOverDistanceMultiplier() const { return RateOverDistanceMultiplier; }
  void SetRateOverDistanceMultiplier(float multiplier) { RateOverDistanceMultiplier = multiplier; }
  // Where the effect's random draws come from: the game's stream (null, the default), or a
  // stream of its own, so a cosmetic effect (the HUD's trails) never shifts the game's draws.
  void SetRandomSource(Random* source) { RandomSource = source; }

  // Seconds into the current emission cycle.
  float GetCycleTime() const { return static_cast<float>(CycleTime); }

  // The live particles, oldest first. Written in place, the changes apply from the next tick;
  // a particle given a remaining lifetime of 0 or less is removed then.
  std::span<Particle> LiveParticles() { return {Buffer.data(), Live}; }
  std::span<const Particle> LiveParticles() const { return {Buffer.data(), Live}; }
  // Copies up to out.size() live particles into `out`; returns how many.
  int GetParticles(std::span<Particle> out) const;
  // Overwrites the first in.size() live particles (entries past the live count are ignored);
  // those written with no remaining lifetime are removed at once.
  void SetParticles(std::span<const Particle> in);

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrameTick() override;

 private:
  void ValidateSettings();
  void EnsureCapacity();
  void AgeParticles(float dt);
  void EmitOverTime(double dt);
  void EmitOverDistance();
  void SpawnFromShape(glm::vec3 origin_world);
  void Spawn(const Particle& p);
  void RemoveDead();
  glm::vec3 GravityInSimulationSpace() const;

  std::vector<Particle> Buffer;  // sized to the capacity once; Live counts the used front
  size_t Live = 0;
  bool Playing = false;
  bool EmissionEnabled = true;
  double CycleTime = 0;
  double TimeCarry = 0;      // fractional particles owed by RateOverTime
  double DistanceCarry = 0;  // fractional particles owed by RateOverDistance
  glm::vec3 LastWorldPosition{0, 0, 0};
  bool HasLastPosition = false;
  Random* RandomSource = nullptr;
};

// Registers the particle component types with the type registry (idempotent).
void RegisterParticleTypes();

}  // namespace engine
