// A component: behaviour attached to one scene object, with hooks named for their moments.
// The frame order that calls them is written once, in World::Step (world.cpp).
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class Collider;
class Fields;
class SceneObject;
class World;

struct PointerEvent {
  glm::vec2 Position{0, 0};  // screen pixels, origin bottom left
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& GetSceneObject() const { return *Owner; }
  World& GetWorld() const;

  bool IsEnabled() const { return Enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return Created; }
  bool IsDestroyQueued() const { return DestroyQueued; }

  // Design-time fields, in declaration order, with their construction defaults.
  virtual void Describe(Fields&) {}

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrameTick() {}
  virtual void OnLateFrameTick() {}
  virtual void OnPhysicsTick() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collider&) {}
  virtual void OnCollisionStay(Collider&) {}
  virtual void OnCollisionExit(Collider&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDeactivate() {}
  virtual void OnDestroy() {}

  // Validation (World::FindBrokenInvariants): appends one line per broken invariant of this
  // component's own state. Runs after every frame only where validation is switched on.
  virtual void ValidateInvariants(std::vector<std::string>& /*broken*/) const {}

  // Design-time callbacks (a button's click list) name an operation of a component; a
  // component that offers operations answers them here. Returns false for an unknown name.
  virtual bool Invoke(std::string_view operation);

  // Deferred routines owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  template <class T>
  T* GetComponent() const;

 private:
  friend class SceneObject;
  friend class World;
  friend class Content;
  SceneObject* Owner = nullptr;
  bool Enabled = true;
  bool Created = false;
  bool Activated = false;  // OnActivate ran and OnDeactivate has not
  bool FirstFrameDone = false;
  bool DestroyQueued = false;
  size_t TickIndex = static_cast<size_t>(-1);  // slot in the world's tick list
};

// Declares the class name a component or asset is known by in files and logs.
#define ENGINE_TYPE(T)                              \
 public:                                            \
  static constexpr std::string_view kTypeName = #T; \
  std::string_view TypeName() const override { return kTypeName; }

}  // namespace engine
