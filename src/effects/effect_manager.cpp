/*
 * Extends the base's fields and startup, so Instance and EffectManagerBaseInstance both refer to
 * this object.
 */
#include "effects/effect_manager.h"

namespace entourage {

void CEffectManager::Describe(engine::Fields& f) {
  CEffectManagerBase::Describe(f);
  f("EffectTemplates", EffectTemplates);
  f("AudioClips", AudioClips);
}

void CEffectManager::OnCreate() {
  CEffectManagerBase::OnCreate();
  Instance = this;
}

}  // namespace entourage
