#include "autoplay/ui_finder.h"

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

std::optional<glm::vec2> FindButton(engine::World& world, std::string_view operation) {
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
    if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
    engine::SceneObject& object = button->GetSceneObject();
    if (!engine::CanvasGroup::AllowsInteraction(object)) continue;
    bool bound = false;
    for (const engine::UiBinding& binding : button->GetOnClick())
      if (binding.Operation.rfind(operation, 0) == 0) bound = true;
    if (!bound) continue;
    const engine::RectTransform* rect = engine::RectTransform::Of(object);
    if (!rect) continue;
    return rect->GetScreenRect().Center();
  }
  return std::nullopt;
}

}  // namespace entourage
