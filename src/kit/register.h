// The character kit's types: event triggers, controllers, camera rigs, the animated body.
#pragma once

namespace entourage {

void RegisterKitTypes();

}  // namespace entourage
