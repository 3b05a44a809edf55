/*
 * Works out where a canvas lies and how large its units are, and keeps the UI service's set of
 * canvases in step with activation and deactivation. ComputeFrame returns the matrix, size and
 * pivot of the canvas rect; for an overlay it combines the screen size with GetScaleFactor,
 * otherwise it takes the object's own transform. The results are computed per call and not stored
 * in the canvas.
 */
#include "platform/ui/canvas.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_service.h"

namespace engine {

void Canvas::Describe(Fields& f) {
  f("RenderMode", RenderMode);
  f("SortOrder", SortOrder);
  f("ScaleMode", ScaleMode);
  f("ScaleFactor", ScaleFactor);
  f("ReferenceResolution", ReferenceResolution);
  f("MatchWidthOrHeight", MatchWidthOrHeight);
}

void Canvas::OnActivate() {
  if (UiService* ui = GetWorld().GetService<UiService>()) ui->AddCanvas(*this);
}

void Canvas::OnDeactivate() {
  if (UiService* ui = GetWorld().GetService<UiService>()) ui->RemoveCanvas(*this);
}

bool Canvas::IsRootCanvas() const {
  SceneObject* parent = GetSceneObject().GetParent();
  return !parent || !parent->GetComponentInParent<Canvas>();
}

float Canvas::GetScaleFactor() const {
  if (!IsOverlay()) return 1;
  float scale = ScaleFactor;
  if (ScaleMode == ECanvasScaleMode::ScaleWithScreenSize) {
    const glm::vec2 screen = UiService::ScreenSizeOf(GetWorld());
    if (ReferenceResolution.x > 0 && ReferenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
      // A NaN match becomes 0, because fmax returns its other argument.
      const float match = std::fmin(std::fmax(MatchWidthOrHeight, 0.0f), 1.0f);
      const float log_w = std::log2(screen.x / ReferenceResolution.x);
      const float log_h = std::log2(screen.y / ReferenceResolution.y);
      // On a 1080 x 2400 screen with the default reference, match 1 gives 1.25 and match 0.5 about
      // 1.118.
      scale = std::exp2(log_w + (log_h - log_w) * match);
    }
  }
  // A canvas scaled to nothing would make every widget degenerate; fall back to pixels.
  return scale > 1e-6f && std::isfinite(scale) ? scale : 1.0f;
}

glm::vec2 Canvas::GetSize() const { return ComputeFrame().Size; }

RectFrame Canvas::ComputeFrame() const {
  RectFrame frame;
  if (IsOverlay()) {
    const glm::vec2 screen = UiService::ScreenSizeOf(GetWorld());
    const float s = GetScaleFactor();
    frame.World =
        glm::scale(glm::translate(glm::mat4(1), glm::vec3(screen * 0.5f, 0)), glm::vec3(s, s, 1));
    // The matrix multiplies by s, so dividing here makes the rect cover the screen exactly: 2400
    // pixels at 1.25 are 1920 units.
    frame.Size = screen / s;
    frame.Pivot = {0.5f, 0.5f};
    frame.Overlay = true;
    return frame;
  }
  frame.World = GetSceneObject().GetLocalToWorld();
  frame.Overlay = false;
  if (const RectTransform* rect = GetComponent<RectTransform>()) {
    frame.Size = rect->GetSizeDelta();
    frame.Pivot = rect->GetPivot();
  } else {
    frame.Size = {100, 100};
  }
  return frame;
}

}  // namespace engine
