// Navigation: the agent component and the service that moves agents every frame.
#pragma once

#include "platform/engine/world.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_service.h"

namespace engine {

// Registers NavAgent with the type registry; safe to call more than once.
void RegisterNavTypes();
// Adds the navigation service once and returns it; agents created before it join it now.
NavService& InstallNav(World& world);

}  // namespace engine
