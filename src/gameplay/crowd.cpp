/*
 * Starts a spectator's cheering at a random point, using the animator on its own object or,
 * failing that, one found below it.
 */
#include "gameplay/crowd.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CCrowd::OnFirstFrame() {
  engine::Animator* animator = GetSceneObject().GetComponent<engine::Animator>();
  if (!animator) animator = GetSceneObject().GetComponentInChildren<engine::Animator>();
  // Stored before the check, so Anim is none when no animator was found.
  Anim = animator;
  if (!animator) {
    engine::Log::Error("CCrowd on \"" + GetSceneObject().GetPath() +
                       "\": no Animator; the spectator stands still");
    return;
  }
  animator->Play(kCheeringState, 0, GetWorld().GetRandom().Value01());
}

}  // namespace entourage
