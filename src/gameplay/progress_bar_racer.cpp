/*
 * Places one icon by setting both anchors of its rect to the same point, so its place is a
 * fraction of the parent's size and needs no pixel arithmetic.
 */
#include "gameplay/progress_bar_racer.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

void CProgressbarRacer::OnFirstFrame() { ThisRect = engine::RectTransform::Of(GetSceneObject()); }

void CProgressbarRacer::SetPosition(float normalized_position) {
  // Looked up again while the reference is empty, which covers calls that come before
  // OnFirstFrame.
  if (!ThisRect) ThisRect = engine::RectTransform::Of(GetSceneObject());
  engine::RectTransform* rect = ThisRect.Get();
  if (!rect) {
    engine::Log::Error("CProgressbarRacer on \"" + GetSceneObject().GetPath() +
                       "\": the icon has no RectTransform; it is not placed");
    return;
  }
  if (!std::isfinite(normalized_position)) {
    engine::Log::Error("CProgressbarRacer on \"" + GetSceneObject().GetPath() +
                       "\": position is not a number; 0 is used");
    normalized_position = 0;
  }
  // Finite values are not clamped: 1.2 anchors the icon a fifth of the bar's width past its right
  // edge.
  rect->SetAnchors({normalized_position, 0.5f}, {normalized_position, 0.5f});
}

}  // namespace entourage
