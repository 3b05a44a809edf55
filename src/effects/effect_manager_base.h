// The effect manager: spawns the short-lived "fail" emoji in front of the camera when a
// level is lost. One per level scene; the HUD reaches it through EffectManagerBaseInstance,
// which reads null when the scene has none (the HUD then shows no emoji).
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CEffectManagerBase : public engine::Component {
  ENGINE_TYPE(CEffectManagerBase)
 public:
  static inline engine::Ref<CEffectManagerBase> EffectManagerBaseInstance;

  static constexpr float kFailEmojiScaleFactor = 4;
  static constexpr float kFailEmojiLifeTimeSec = 30;

  engine::Ref<engine::SceneObject> FailEmoji;  // the emoji's template

  void Describe(engine::Fields& f) override;
  void OnCreate() override;

  // A copy of FailEmoji at world position `pos`, four times the template's scale, riding
  // with the main camera and gone 30 s later. Null when there is no template.
  engine::SceneObject* StartFailEmojiEffect(glm::vec3 pos);
};

}  // namespace entourage
