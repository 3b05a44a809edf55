// Evaluates every active and enabled animator once per frame, after all frame ticks, in
// the order the animators were created (or found when the service was installed).
//
// An animator whose evaluation does nothing but move its clip's time on (a bystander standing
// idle: no behaviours on its state, no event receiver on its object that hears its clips, no
// transition whose conditions hold) sleeps: the pass skips it after a look at the few fields
// that could change that (its controller, speed, destruction), and its clip times are caught up
// when anything calls it, by the same additions the skipped evaluations would have made.
// Anything that could make an evaluation do more wakes it first: a parameter written, a state
// played, the animator switched off, or an event receiver that hears its clips added to its
// object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace engine {

class Animator;

class AnimService final : public WorldService {
 public:
  explicit AnimService(World& world) : Owner(world) {}

  void OnAfterFrameTicks() override;

  void Add(Animator& animator);
  size_t AnimatorCount() const;
  // Animators asleep now (for benchmarks and tests).
  size_t SleepingCount() const;

  // One evaluation of every animator by `dt` seconds; the frame hook passes the frame delta.
  void Step(float dt);

  // Off: every animator is evaluated every frame (for comparing runs with and without sleep).
  static inline bool SleepAllowed = true;

 private:
  friend class Animator;
  // The evaluations a sleeping animator in `slot`, asleep since step `since`, has skipped.
  std::uint64_t SkippedSince(std::uint64_t since, size_t slot) const;
  float DeltaOf(std::uint64_t step) const { return Dts[step - DtBase - 1]; }
  void Compact();

  World& Owner;
  std::vector<Ref<Animator>> Animators;  // null once destroyed
  // Parallel to Animators: the animator itself while it sleeps (a sleeping one clears its
  // entry when it wakes or is destroyed), so the pass reads no Ref for it.
  std::vector<Animator*> Sleepers;
  size_t Asleep = 0;
  std::uint64_t Steps = 0;  // passes begun
  // The frame delta of each pass after pass DtBase; every sleeper's clip times are current
  // up to DtBase at least. Once it is full, every sleeper is caught up and it starts again.
  static constexpr size_t kDtHistory = 128;
  std::vector<float> Dts;
  std::uint64_t DtBase = 0;
  bool InPass = false;
  size_t PassSlot = 0;  // during a pass: the slot being evaluated
  std::uint64_t SeenStructure = 0;
};

}  // namespace engine
