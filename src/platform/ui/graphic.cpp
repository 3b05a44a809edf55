/*
 * Finds the RectTransform that sits beside a graphic on its object.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace engine
