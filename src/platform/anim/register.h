// Animation: controllers as data assets, the animator component and the service that
// evaluates animators every frame.
#pragma once

#include "platform/anim/anim_service.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/state_behaviour.h"
#include "platform/engine/world.h"

namespace engine {

// Registers Animator and AnimatorController with the type registry; safe to call again.
void RegisterAnimTypes();
// Adds the animation service once and returns it; animators created before it join it now.
AnimService& InstallAnim(World& world);

}  // namespace engine
