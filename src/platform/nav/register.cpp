/*
 * Makes the agent type known to the registry and gives a world its one navigation service.
 */
#include "platform/nav/register.h"

#include "platform/engine/content.h"

namespace engine {

void RegisterNavTypes() { TypeRegistry::Global().Register<NavAgent>(); }

NavService& InstallNav(World& world) {
  // A repeat call ends here, so no agent is added twice.
  if (NavService* existing = world.GetService<NavService>()) return *existing;
  NavService& service = *world.AddService(std::make_unique<NavService>(world));
  for (NavAgent* agent : world.FindObjectsOfType<NavAgent>(true))
    if (agent->IsCreated()) service.Add(*agent);
  return service;
}

}  // namespace engine
