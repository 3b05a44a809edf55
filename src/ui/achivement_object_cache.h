// The praise popup's parts, found once when the HUD is created: the word's text widget
// (among the popup's children) and the clip that pops it.
#pragma once

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"
#include "ui/ui_clip_player.h"

namespace entourage {

class CAchivementObjectCache {
 public:
  engine::Ref<engine::Text> mText;
  engine::Ref<CUIClipPlayer> mAnimation;

  void Fill(const engine::SceneObject* achivement_object) {
    mText =
        achivement_object ? achivement_object->GetComponentInChildren<engine::Text>(true) : nullptr;
    mAnimation = achivement_object ? achivement_object->GetComponent<CUIClipPlayer>() : nullptr;
  }
};

}  // namespace entourage
