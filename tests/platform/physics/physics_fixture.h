// A world with the physics service, one physics step per frame, and a recorder component that
// writes down every physics and pointer hook it hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace engine::physics_test {

// Hooks heard, as "<listener>.<Hook>:<other object>" ("Gate.TriggerEnter:Player").
class HookLog {
 public:
  // Kept in the order heard, so a test can compare the whole sequence and not just its contents.
  std::vector<std::string> Lines;
  void Clear() { Lines.clear(); }
  // Matches whole lines only: "Gate.TriggerEnter:Player" does not count
  // "Gate.TriggerEnter:Player2". A line that was never heard gives 0.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : Lines) n += l == line ? 1 : 0;
    return n;
  }
};

class Recorder : public Component {
  ENGINE_TYPE(Recorder)
 public:
  // Borrowed, not owned. While it is null, Note drops what it hears.
  HookLog* Log = nullptr;
  void Note(const char* hook, Collider& other) { Note(hook, other.GetSceneObject().GetName()); }
  // With nothing in `what` the colon is left out too, which is why pointer hooks read
  // "Prop.PointerDown".
  void Note(const char* hook, const std::string& what = "") {
    if (Log)
      Log->Lines.push_back(GetSceneObject().GetName() + "." + hook +
                           (what.empty() ? "" : ":" + what));
  }
  void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
  void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
  void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }
  void OnCollisionEnter(Collider& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(Collider& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(Collider& c) override { Note("CollisionExit", c); }
  void OnPointerDown(const PointerEvent&) override { Note("PointerDown"); }
  void OnPointerUp(const PointerEvent&) override { Note("PointerUp"); }
  void OnPointerClick(const PointerEvent&) override { Note("PointerClick"); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  explicit PhysicsFixture(std::string content_dir = {}) : W(std::move(content_dir)) {
    RegisterPhysicsTypes();
    // One fixed step per frame keeps step counts readable.
    W.World.GetTime().SetTargetFrameRate(50);
    // 1 / 50 s is 0.02 s, the same as the frame above. Change both together, or W.Step(n) no
    // longer means n physics steps.
    W.World.GetTime().SetFixedDeltaTime(0.02);
    Physics = &InstallPhysics(W.World);
  }

  // Position and layer are in place before Sphere or Box adds the collider, so it never joins at
  // the origin or on the wrong layer.
  SceneObject* Object(const std::string& name, glm::vec3 position, int layer = 0) {
    SceneObject* o = W.Make(name);
    o->SetPosition(position);
    o->SetLayer(layer);
    return o;
  }
  SphereCollider* Sphere(const std::string& name, glm::vec3 position, float radius,
                         bool trigger = false, int layer = 0) {
    auto* c = Object(name, position, layer)->AddComponent<SphereCollider>();
    c->Radius = radius;
    c->IsTrigger = trigger;
    Physics->SyncTransforms();  // the fields were set after the collider joined
    return c;
  }
  BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                   bool trigger = false, int layer = 0) {
    auto* c = Object(name, position, layer)->AddComponent<BoxCollider>();
    // Full edge lengths, not half: a size of 1 at x = 3 has its faces at 2.5 and 3.5.
    c->Size = size;
    c->IsTrigger = trigger;
    // For the same reason as in Sphere: size and trigger flag are set only after the box has
    // joined.
    Physics->SyncTransforms();
    return c;
  }
  // The log is attached after the component is added, so hooks heard while it is being added are
  // not recorded.
  Recorder* Listen(SceneObject* o) {
    auto* r = o->AddComponent<Recorder>();
    r->Log = &Hooks;
    return r;
  }
  // Keeps the order of the input, which the query tests rely on. Entries must not be null.
  std::vector<std::string> Names(const std::vector<Collider*>& colliders) const {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->GetSceneObject().GetName());
    return out;
  }

  entourage::test::TestWorld W;
  // Points at the service installed in W by the constructor; the fixture does not delete it.
  PhysicsWorld* Physics = nullptr;
  HookLog Hooks;
};

}  // namespace engine::physics_test
