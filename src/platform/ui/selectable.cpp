/*
 * Asks the canvas groups only once the widget's own switch and active state pass.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return Interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetSceneObject());
}

}  // namespace engine
