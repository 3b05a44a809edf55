/*
 * Adds up the heights of the rects below the panel once, at the first frame, and writes the result
 * as a size delta. Rows added or resized after that do not change the panel.
 */
#include "gameplay/vertical_layout_manager.h"

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

void CVerticalLayoutManager::OnFirstFrame() {
  Layout = GetComponent<engine::VerticalLayoutGroup>();
  LayoutRect = engine::RectTransform::Of(GetSceneObject());
  engine::VerticalLayoutGroup* layout = Layout.Get();
  engine::RectTransform* rect = LayoutRect.Get();
  // Layout is tested first in the message, so when both are missing the log names Layout.
  if (!layout || !rect) {
    engine::Log::Error(
        "CVerticalLayoutManager on \"" + GetSceneObject().GetPath() + "\": field \"" +
        (layout ? "LayoutRect" : "Layout") + "\": the object has no " +
        (layout ? "RectTransform" : "VerticalLayoutGroup") + "; the panel is not sized");
    return;
  }
  const std::vector<engine::RectTransform*> rects =
      GetSceneObject().GetComponentsInChildren<engine::RectTransform>();
  float heights = 0;
  for (const engine::RectTransform* r : rects) heights += r->GetSize().y;
  // The count is made signed before 1 is taken off, so the subtraction cannot wrap around as it
  // would in size_t.
  const float gaps = layout->Spacing * static_cast<float>(static_cast<int>(rects.size()) - 1);
  const float padding = static_cast<float>(layout->Padding.Top + layout->Padding.Bottom);
  rect->SetSizeDelta({0, heights + gaps + padding - rect->GetSize().y});
}

}  // namespace entourage
