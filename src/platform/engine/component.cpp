/*
 * Turns a component on and off, pairing its activation hooks, and passes its routine calls to the
 * world's routines with the component as their owner.
 */
#include "platform/engine/component.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const { return Owner->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return Enabled && Owner && Owner->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (Enabled == enabled) return;
  Enabled = enabled;
  // Before creation or under an inactive object only the flag changes; no hook runs from here.
  if (!Owner || !Owner->IsActiveInHierarchy() || !Created) return;
  World& world = GetWorld();
  if (enabled && !Activated) {
    // Set before the hook runs, so an OnActivate that disables its own component still gets its
    // OnDeactivate.
    Activated = true;
    world.RunGuarded(*this, "OnActivate", &Component::OnActivate);
  } else if (!enabled && Activated) {
    Activated = false;
    world.RunGuarded(*this, "OnDeactivate", &Component::OnDeactivate);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object cannot run routines: the routine is dropped, as it would be stopped.
  if (!Owner || !Owner->IsActiveInHierarchy()) return 0;
  return GetWorld().GetRoutines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  // Handle 0 is what StartRoutine returns for a dropped routine, so there is nothing to stop.
  if (handle) GetWorld().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines() { GetWorld().GetRoutines().StopAllOf(this); }

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return handle && GetWorld().GetRoutines().IsRunning(handle);
}

}  // namespace engine
