/*
 * Projects the corners of a world-space canvas to screen pixels, takes the box around them and
 * tests it against the panel that holds the HUD's level label. The late tick finds the canvas and
 * that panel, then switches the canvas when the answer or the canvas state differs from what is
 * remembered. With no HUD, no active label or no rect, nothing counts as covered and the canvas is
 * shown.
 */
#include "ui/hud_clearance.h"

#include <glm/common.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {

namespace {

// Whether the world-space canvas, projected by the main camera, shares pixels with `bar`.
bool Covers(engine::World& world, const engine::Canvas& canvas, const engine::UiRect& bar) {
  const engine::Camera* camera = engine::Camera::Main(world);
  const engine::UiService* ui = world.GetService<engine::UiService>();
  if (!camera || !ui) return false;
  const glm::vec2 screen = ui->GetScreenSize();
  engine::UiRect sign;
  bool first = true;
  for (const glm::vec3& corner : canvas.ComputeFrame().Corners()) {
    const glm::vec3 p = camera->WorldToScreenPoint(corner, screen.x, screen.y);
    if (!(p.z > 0)) return false;  // behind the camera: the window leaves it out anyway
    const glm::vec2 at(p);
    sign = first ? engine::UiRect{at, at}
                 : engine::UiRect{glm::min(sign.Min, at), glm::max(sign.Max, at)};
    first = false;
  }
  // Both sides of the cut must be positive, so edges that merely touch do not count: a sign
  // spanning y 900 to 980 clears a bar that starts at 980.
  const engine::UiRect cut = sign.Intersect(bar);
  return cut.Width() > 0 && cut.Height() > 0;
}

}  // namespace

void CHudClearance::OnLateFrameTick() {
  engine::Canvas* canvas = GetSceneObject().GetComponent<engine::Canvas>();
  if (!canvas || canvas->IsOverlay()) return;
  bool covers = false;
  const CGameplayUIBase* hud = CGameplayUIBase::Instance.Get();
  if (const engine::Text* label = hud ? hud->LevelText.Get() : nullptr;
      label && label->IsActiveAndEnabled()) {
    const engine::SceneObject& object = label->GetSceneObject();
    const engine::SceneObject& panel = object.GetParent() ? *object.GetParent() : object;
    if (const engine::RectTransform* rect = engine::RectTransform::Of(panel))
      covers = Covers(GetWorld(), *canvas, rect->GetScreenRect());
  }
  // The canvas state is compared as well as the flag, so a canvas switched by other code is put
  // back here.
  if (Clear == !covers && canvas->IsEnabled() == Clear) return;
  Clear = !covers;
  canvas->SetEnabled(Clear);
}

}  // namespace entourage
