// The product's effect manager: the base's fail emoji, its own Instance, and the effect
// templates and sounds its scenes list for it (kept for the scenes; no game code reads them).
#pragma once

#include <vector>

#include "effects/effect_manager_base.h"
#include "platform/engine/content.h"

namespace entourage {

class CEffectManager : public CEffectManagerBase {
  ENGINE_TYPE(CEffectManager)
 public:
  static inline engine::Ref<CEffectManager> Instance;

  std::vector<engine::Ref<engine::SceneObject>> EffectTemplates;
  std::vector<engine::Ref<engine::DataAsset>> AudioClips;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
};

}  // namespace entourage
