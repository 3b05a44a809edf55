/*
 * Adds the foundation's component types to the global type registry; the pool's types are
 * registered separately, by RegisterPoolTypes.
 */
#include "foundation/register.h"

#include "foundation/c_delayed_runner.h"
#include "foundation/c_routine_host.h"
#include "foundation/c_subject_creator.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterFoundationTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CSubjectCreator>();
  registry.Register<CDelayedRunner>();
  registry.Register<CRoutineHost>();
}

}  // namespace entourage
