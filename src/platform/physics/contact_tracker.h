// Turns the pairs of volumes that touch at each physics step into enter, stay and exit hooks.
// Pairs are keyed by the colliders' registration numbers, so the hooks of a step always come in
// the same order: first every exit, then enters and stays, each in key order. A collider that
// leaves and joins again gets a new number: its old contacts exit and new ones enter. Only live
// colliders are called: a pair whose collider was destroyed ends without an exit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Collider;

class ContactTracker {
 public:
  // A pair is a trigger contact when either volume is a trigger, a collision contact otherwise.
  void BeginStep() { Current.clear(); }
  void Touching(Collider& a, std::uint64_t key_a, Collider& b, std::uint64_t key_b, bool trigger);
  // Raises the step's hooks and keeps its pairs for the next step.
  void EndStep();
  void Clear();

  size_t GetContactCount() const { return Previous.size(); }
  // Room for `pairs` contacts in a step, so a step with up to that many allocates nothing.
  void Reserve(size_t pairs) {
    Previous.reserve(pairs);
    Current.reserve(pairs);
  }

 private:
  struct Pair {
    std::uint64_t KeyA = 0, KeyB = 0;  // KeyA < KeyB
    Ref<Collider> A, B;
    bool Trigger = false;
  };
  enum class Moment { Enter, Stay, Exit };
  static bool Before(const Pair& x, const Pair& y);
  static void Raise(const Pair& pair, Moment moment);

  std::vector<Pair> Previous;
  std::vector<Pair> Current;
};

}  // namespace engine
