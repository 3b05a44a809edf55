// A canvas: the root of a tree of widgets. An overlay canvas covers the screen; its units are
// pixels divided by its scale factor, so a 1080 x 1920 reference layout keeps its proportions
// on any screen. A world-space canvas is a rect placed by its object's transform and drawn
// through the main camera (it takes no presses; world presses go through colliders).
//
// Canvases draw in ascending sort order (equal orders: the one activated first below), and the
// widgets of one canvas in child order, parents before children, so later siblings are on top.
// A canvas under another canvas is part of it; switching it off hides its subtree. Only
// objects with a RectTransform are widgets: an object without one (a camera under the canvas
// object) is not part of the canvas, and neither is anything below it.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/ui/ui_rect.h"

namespace engine {

ENGINE_ENUM(ECanvasRenderMode, ScreenSpaceOverlay, WorldSpace)
// ScaleWithScreenSize: the scale factor blends, in log space, between screen width over
// reference width (match 0) and screen height over reference height (match 1).
ENGINE_ENUM(ECanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class Canvas final : public Component {
  ENGINE_TYPE(Canvas)
 public:
  ECanvasRenderMode RenderMode = ECanvasRenderMode::ScreenSpaceOverlay;
  int SortOrder = 0;
  ECanvasScaleMode ScaleMode = ECanvasScaleMode::ConstantPixelSize;
  float ScaleFactor = 1;  // ConstantPixelSize
  glm::vec2 ReferenceResolution{1080, 1920};
  float MatchWidthOrHeight = 0;

  void Describe(Fields& f) override;
  void OnActivate() override;
  void OnDeactivate() override;

  bool IsRootCanvas() const;  // no canvas above it
  bool IsOverlay() const { return RenderMode == ECanvasRenderMode::ScreenSpaceOverlay; }
  // Pixels per canvas unit on the current screen (1 for a world-space canvas).
  float GetScaleFactor() const;
  // The canvas's size in its own units.
  glm::vec2 GetSize() const;
  RectFrame ComputeFrame() const;
};

}  // namespace engine
