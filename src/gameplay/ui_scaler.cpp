/*
 * OnCreate records the panel's authored size and aspect ratio before Apply changes them. The first
 * frame tick then computes the new size and disables the component, so a later change of the
 * parent's size is not followed.
 */
#include "gameplay/ui_scaler.h"

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

void CUIScaler::Describe(engine::Fields& f) {
  f("heightRatio", heightRatio);
  f("widthRatio", widthRatio);
}

void CUIScaler::OnCreate() {
  const std::string where = "CUIScaler on \"" + GetSceneObject().GetPath() + "\": ";
  ThisRect = engine::RectTransform::Of(GetSceneObject());
  if (engine::SceneObject* parent = GetSceneObject().GetParent())
    ParentRect = engine::RectTransform::Of(*parent);
  engine::RectTransform* rect = ThisRect.Get();
  if (!rect) {
    engine::Log::Error(where + "the object has no RectTransform; nothing is scaled");
    return;
  }
  const glm::vec2 size = rect->GetSize();
  InitialWidth = size.x;
  InitialHeight = size.y;
  if (InitialHeight > 0) {
    AspectRatio = InitialWidth / InitialHeight;
  } else {
    // Not fatal: a side that has a share can still be sized from the parent.
    engine::Log::Error(where +
                       "field \"AspectRatio\": the height is not positive, so the "
                       "aspect ratio is unknown; a side without a share keeps its size");
    AspectRatio = 0;
  }
}

void CUIScaler::OnFrameTick() {
  Apply();
  SetEnabled(false);
}

void CUIScaler::Apply() {
  engine::RectTransform* rect = ThisRect.Get();
  // A missing rect was already logged in OnCreate, so this returns quietly.
  if (!rect || !GetSceneObject().GetParent()) return;
  // A share of 0 counts as set and gives that side a length of 0.
  const bool height_set = heightRatio >= 0;
  const bool width_set = widthRatio >= 0;
  if (!height_set && !width_set) {
    engine::Log::Error("CUIScaler on \"" + GetSceneObject().GetPath() +
                       "\": fields \"heightRatio\" and \"widthRatio\": neither is set; the size "
                       "is left alone");
    return;
  }
  // The canvas's size when the parent is the canvas itself.
  const glm::vec2 parent = rect->GetParentSize();
  const glm::vec2 current = rect->GetSize();
  float height = height_set ? parent.y * heightRatio : 0;
  float width = width_set ? parent.x * widthRatio : 0;
  const bool ratio_known = AspectRatio > 0;
  // At most one of these two lines acts, because the case with no share has returned above, so the
  // side it reads is already final. A panel authored at 200 x 100 has ratio 2; with widthRatio 0.5
  // in a parent 1000 wide, width is 500 and height becomes 250.
  if (!height_set) height = ratio_known ? width / AspectRatio : current.y;
  if (!width_set) width = ratio_known ? height * AspectRatio : current.x;
  rect->SetSize({width, height});
}

}  // namespace entourage
