// The kit's types: event triggers, controllers, camera rigs, the animated body, upgradable
// objects.
#pragma once

namespace entourage {

void RegisterKitTypes();

}  // namespace entourage
