/*
 * Turns each trigger entry of a "Player" object into a notification, setting Passed first so
 * callbacks already see it.
 */
#include "gameplay/finish_line.h"

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"

namespace entourage {

void CFinishLine::OnCreate() { Instance = this; }

void CFinishLine::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Player")) return;
  Passed = true;
  OnFinishLinePassed.Raise();
}

}  // namespace entourage
