/*
 * Builds the host by adding the component to a fresh scene object.
 */
#include "foundation/c_routine_host.h"

namespace entourage {

CRoutineHost* CRoutineHost::GetNewWrapper(engine::World& world) {
  return world.CreateObject("RoutineHost")->AddComponent<CRoutineHost>();
}

}  // namespace entourage
