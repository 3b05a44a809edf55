#include "autoplay/ui_finder.h"

#include <array>

#include "app/tab_to_play_receiver.h"
#include "autoplay/scene_lists.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/virtual_joystick.h"

namespace entourage {

namespace {

// Whether a press at `point` would go to `target`, as the HUD resolves presses (without a
// UI service there is nothing to cover it).
bool PressGoesTo(engine::World& world, glm::vec2 point, const engine::SceneObject& target) {
  const engine::UiService* ui = world.GetService<engine::UiService>();
  if (!ui) return true;
  engine::SceneObject* hit = ui->Raycast(point);
  return hit && engine::UiService::FindPointerTarget(*hit) == &target;
}

}  // namespace

std::optional<glm::vec2> FindButton(engine::World& world, std::string_view operation) {
  // A button that does more than asked (a special-scene button that also moves on) is taken
  // only when no plainer one is there.
  std::optional<glm::vec2> best;
  size_t best_bindings = 0;
  for (engine::Button* button : SceneComponents<engine::Button>(world)) {
    if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
    engine::SceneObject& object = button->GetSceneObject();
    if (!engine::CanvasGroup::AllowsInteraction(object)) continue;
    bool bound = false;
    for (const engine::UiBinding& binding : button->GetOnClick())
      if (!operation.empty() && binding.Operation == operation) bound = true;
    const size_t bindings = button->GetOnClick().size();
    if (!bound || (best && bindings >= best_bindings)) continue;
    const engine::RectTransform* rect = engine::RectTransform::Of(object);
    if (!rect) continue;
    const glm::vec2 centre = rect->GetScreenRect().Center();
    if (!PressGoesTo(world, centre, object)) continue;
    best = centre;
    best_bindings = bindings;
  }
  return best;
}

std::optional<glm::vec2> FindTapToPlay(engine::World& world) {
  for (const CTabToPlayReceiver* receiver : SceneComponents<CTabToPlayReceiver>(world)) {
    if (!receiver->IsActiveAndEnabled()) continue;
    const engine::SceneObject& object = receiver->GetSceneObject();
    const engine::RectTransform* rect = engine::RectTransform::Of(object);
    if (!rect) continue;
    // An empty spot of the area: a press there lands on the area itself, not on a text or a
    // button over it. The middle band first, where a thumb rests.
    const engine::UiRect r = rect->GetScreenRect();
    static constexpr std::array<glm::vec2, 7> kSpots{{{0.5f, 0.5f},
                                                      {0.5f, 0.4f},
                                                      {0.5f, 0.6f},
                                                      {0.25f, 0.5f},
                                                      {0.75f, 0.5f},
                                                      {0.5f, 0.15f},
                                                      {0.5f, 0.85f}}};
    const engine::UiService* ui = world.GetService<engine::UiService>();
    for (const glm::vec2& f : kSpots) {
      const glm::vec2 p{r.Min.x + r.Width() * f.x, r.Min.y + r.Height() * f.y};
      if (!ui) return p;
      if (ui->Raycast(p) == &object) return p;
    }
  }
  return std::nullopt;
}

std::optional<glm::vec2> FindJoystickPressPoint(engine::World& world,
                                                const engine::VirtualJoystick& joystick,
                                                glm::vec2 preferred) {
  if (!joystick.IsActiveAndEnabled()) return std::nullopt;
  const engine::RectTransform* area = engine::RectTransform::Of(joystick.GetSceneObject());
  if (!area) return std::nullopt;
  const engine::UiRect rect = area->GetScreenRect();
  const engine::UiService* ui = world.GetService<engine::UiService>();
  // The preferred point first, then points spread over the area.
  std::array<glm::vec2, 10> candidates{
      preferred,
      rect.Center(),
      {rect.Min.x + rect.Width() * 0.5f, rect.Min.y + rect.Height() * 0.25f},
      {rect.Min.x + rect.Width() * 0.25f, rect.Min.y + rect.Height() * 0.25f},
      {rect.Min.x + rect.Width() * 0.75f, rect.Min.y + rect.Height() * 0.25f},
      {rect.Min.x + rect.Width() * 0.5f, rect.Min.y + rect.Height() * 0.75f},
      {rect.Min.x + rect.Width() * 0.25f, rect.Min.y + rect.Height() * 0.5f},
      {rect.Min.x + rect.Width() * 0.75f, rect.Min.y + rect.Height() * 0.5f},
      {rect.Min.x + rect.Width() * 0.25f, rect.Min.y + rect.Height() * 0.75f},
      {rect.Min.x + rect.Width() * 0.75f, rect.Min.y + rect.Height() * 0.75f}};
  for (const glm::vec2& p : candidates) {
    if (!area->ContainsScreenPoint(p)) continue;
    if (ui && ui->Raycast(p)) continue;
    return p;
  }
  return std::nullopt;
}

}  // namespace entourage
