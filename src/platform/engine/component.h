// A component: behaviour attached to one scene object, with hooks named for their moments.
// The frame order that calls them is written once, in World::Step (world.cpp).
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class Collider;
class Fields;
class OpTable;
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
  // A component that content may call declares `static void Operations(OpTable&)` beside
  // Describe (platform/engine/operations.h); the type registry builds the table from it.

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
  // The application's moments (step 1 of the frame, after input is sampled): minimised or
  // restored, focus gained or lost, and the quit the platform asked for.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Validation (World::FindBrokenInvariants): appends one line per broken invariant of this
  // component's own state. Runs after every frame only where validation is switched on.
  virtual void ValidateInvariants(std::vector<std::string>& /*broken*/) const {}

  // Deferred routines owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  template <class T>
  T* GetComponent() const;

  // Which tick hooks a class overrides, read from its declarations: a hook that nothing
  // between Component and T overrides is never called, so the tick lists skip it.
  enum TickHook : unsigned char {
    kPhysicsTick = 1,
    kFrameTick = 2,
    kLateTick = 4,
    kApplicationMoments = 8,  // pause, focus, quit
    kAllTicks = 15
  };
  template <class T>
  static constexpr unsigned char TickHooksOf() {
    unsigned char hooks = 0;
    if (!Inherited<T>(&T::OnPhysicsTick)) hooks |= kPhysicsTick;
    if (!Inherited<T>(&T::OnFrameTick)) hooks |= kFrameTick;
    if (!Inherited<T>(&T::OnLateFrameTick)) hooks |= kLateTick;
    if (!Inherited<T>(&T::OnApplicationPause) || !Inherited<T>(&T::OnApplicationFocus) ||
        !Inherited<T>(&T::OnApplicationQuit))
      hooks |= kApplicationMoments;
    return hooks;
  }
  unsigned char GetTickHooks() const { return TickHooks; }

 private:
  friend class SceneObject;
  friend class World;
  friend class Content;
  friend class TypeRegistry;
  template <class T, class C, class... A>
  static constexpr bool Inherited(void (C::*)(A...)) {
    return std::is_same_v<C, Component>;
  }
  SceneObject* Owner = nullptr;
  bool Enabled = true;
  bool Created = false;
  bool Activated = false;  // OnActivate ran and OnDeactivate has not
  bool FirstFrameDone = false;
  bool DestroyQueued = false;
  size_t TickIndex = static_cast<size_t>(-1);  // slot in the world's tick list
  unsigned char TickHooks = kAllTicks;         // set where the concrete type is known
};

// Declares the class name a component or asset is known by in files and logs.
#define ENGINE_TYPE(T)                              \
 public:                                            \
  static constexpr std::string_view kTypeName = #T; \
  std::string_view TypeName() const override { return kTypeName; }

}  // namespace engine
