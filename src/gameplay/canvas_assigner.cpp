/*
 * Reparents its own object once, at the first frame, and logs an error instead of moving it when
 * the HUD or its canvas is missing.
 */
#include "gameplay/canvas_assigner.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {

void CCanvasAssigner::OnFirstFrame() {
  const CGameplayUIBase* hud = CGameplayUIBase::Instance.Get();
  engine::Canvas* canvas =
      hud ? hud->GetSceneObject().GetComponentInChildren<engine::Canvas>() : nullptr;
  if (!canvas) {
    engine::Log::Error(
        "CCanvasAssigner on \"" + GetSceneObject().GetPath() +
        "\": " + (hud ? "the gameplay HUD has no active canvas" : "there is no gameplay HUD") +
        "; the element stays where it is");
    return;
  }
  GetSceneObject().SetParent(&canvas->GetSceneObject());
  // Must follow SetParent, since the index is a position among the new parent's children.
  GetSceneObject().SetSiblingIndex(kSiblingIndex);
}

}  // namespace entourage
