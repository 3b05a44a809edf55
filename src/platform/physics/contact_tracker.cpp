/*
 * Compares the pairs touching in this physics step with those of the step before and raises the
 * matching hooks. The caller runs BeginStep, then Touching for the pairs it finds, then EndStep,
 * which sorts, raises and keeps the list for next time. Pairs hold Refs because a hook may destroy
 * colliders that later pairs still name.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/component_calls.h"
#include "platform/physics/physics_body.h"

namespace engine {
namespace {

using Hook = void (Component::*)(Collider&);

struct HookNames {
  Hook Fn;
  const char* Name;
};

HookNames HookFor(bool trigger, int moment) {
  // Columns are indexed by Moment, so they must keep the order of that enum.
  static const HookNames table[2][3] = {
      {{&Component::OnCollisionEnter, "OnCollisionEnter"},
       {&Component::OnCollisionStay, "OnCollisionStay"},
       {&Component::OnCollisionExit, "OnCollisionExit"}},
      {{&Component::OnTriggerEnter, "OnTriggerEnter"},
       {&Component::OnTriggerStay, "OnTriggerStay"},
       {&Component::OnTriggerExit, "OnTriggerExit"}},
  };
  return table[trigger ? 1 : 0][moment];
}

// The collider's object hears it, and so does its body's object when the body sits higher up.
void RaiseOn(Collider& self, Collider& other, HookNames hook) {
  SceneObject& object = self.GetSceneObject();
  CallComponents(object, hook.Name, [&](Component& c) { (c.*hook.Fn)(other); });
  PhysicsBody* body = self.GetAttachedBody();
  // A body on the same object is skipped, since its components have just been called.
  if (body && &body->GetSceneObject() != &object)
    CallComponents(body->GetSceneObject(), hook.Name, [&](Component& c) { (c.*hook.Fn)(other); });
}

}  // namespace

void ContactTracker::Touching(Collider& a, std::uint64_t key_a, Collider& b, std::uint64_t key_b,
                              bool trigger) {
  Pair p;
  p.Trigger = trigger;
  // Ordering the keys makes (7, 3) and (3, 7) the same pair, whichever side found it.
  if (key_a < key_b) {
    p.KeyA = key_a, p.KeyB = key_b, p.A = &a, p.B = &b;
  } else {
    p.KeyA = key_b, p.KeyB = key_a, p.A = &b, p.B = &a;
  }
  Current.push_back(std::move(p));
}

bool ContactTracker::Before(const Pair& x, const Pair& y) {
  if (x.KeyA != y.KeyA) return x.KeyA < y.KeyA;
  if (x.KeyB != y.KeyB) return x.KeyB < y.KeyB;
  // The flag is part of a pair's identity: when it flips, the old kind exits and the new kind
  // enters.
  return x.Trigger < y.Trigger;
}

void ContactTracker::Raise(const Pair& pair, Moment moment) {
  Collider* a = pair.A.Get();
  Collider* b = pair.B.Get();
  if (!a || !b) return;
  HookNames hook = HookFor(pair.Trigger, static_cast<int>(moment));
  RaiseOn(*a, *b, hook);
  // The first side's hooks may have destroyed or switched off the second; Refs tell.
  a = pair.A.Get();
  b = pair.B.Get();
  if (a && b) RaiseOn(*b, *a, hook);
}

void ContactTracker::EndStep() {
  std::sort(Current.begin(), Current.end(), Before);
  // Both lists are sorted: walk them together to tell new, kept and ended pairs apart.
  auto same = [](const Pair& x, const Pair& y) {
    return x.KeyA == y.KeyA && x.KeyB == y.KeyB && x.Trigger == y.Trigger;
  };
  // With (1,2), (1,3) before and (1,3), (2,4) now, this walk exits (1,2); the second one stays
  // (1,3) and enters (2,4).
  size_t i = 0, j = 0;
  while (i < Previous.size()) {
    while (j < Current.size() && Before(Current[j], Previous[i])) ++j;
    if (j >= Current.size() || !same(Current[j], Previous[i])) Raise(Previous[i], Moment::Exit);
    ++i;
  }
  i = 0;
  for (const Pair& now : Current) {
    while (i < Previous.size() && Before(Previous[i], now)) ++i;
    bool kept = i < Previous.size() && same(Previous[i], now);
    Raise(now, kept ? Moment::Stay : Moment::Enter);
  }
  // Swapping and clearing keeps the capacity of both vectors, so reserved room is used again.
  std::swap(Previous, Current);
  Current.clear();
}

void ContactTracker::Clear() {
  // No exits are raised; pairs still touching at the next step enter anew.
  Previous.clear();
  Current.clear();
}

}  // namespace engine
