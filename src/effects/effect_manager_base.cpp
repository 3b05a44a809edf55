/*
 * Publishes itself as the shared instance on creation and, on request, clones the emoji template,
 * scales and places it, hangs it on the main camera and gives it a limited life.
 */
#include "effects/effect_manager_base.h"

#include "effects/life_controller.h"
#include "foundation/clone_helpers.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"

namespace entourage {

void CEffectManagerBase::Describe(engine::Fields& f) { f("FailEmoji", FailEmoji); }

// With several managers, the one created last is the one found here.
void CEffectManagerBase::OnCreate() { EffectManagerBaseInstance = this; }

engine::SceneObject* CEffectManagerBase::StartFailEmojiEffect(glm::vec3 pos) {
  engine::SceneObject* emoji = CCloneHelpers::Clone(FailEmoji.Get());
  if (!emoji) {
    engine::Log::Error("CEffectManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": FailEmoji: no template, no fail emoji shown");
    return nullptr;
  }
  emoji->SetLocalScale(emoji->GetLocalScale() * kFailEmojiScaleFactor);
  emoji->SetPosition(pos);
  if (engine::Camera* main = engine::Camera::Main(GetWorld())) {
    emoji->SetParent(&main->GetSceneObject(), true);
  } else {
    engine::Log::Error("CEffectManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": no main camera, the fail emoji stays where it was placed");
  }
  // LifeTimeSec starts at 0, which would end the emoji on its first tick, so it must be set before
  // the controller runs.
  emoji->AddComponent<CLifeController>()->LifeTimeSec = kFailEmojiLifeTimeSec;
  return emoji;
}

}  // namespace entourage
