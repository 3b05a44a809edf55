// Layout groups place the children of their object inside its rect: every active child with
// a rect that does not ignore layout, in child order. A laid-out child is anchored to the top
// left of the group and gets its size and position from the group every layout pass, so
// moving it by hand does not last. The pass lays out parents before children, so nested
// groups see the size their parent gave them.
//
// A child's preferred size: its LayoutElement's, else its own layout group's, else its text's,
// else nothing (0). Sizes a group does not control stay the child's own.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class RectTransform;
class SceneObject;

struct UiPadding {
  static constexpr std::string_view kTypeName = "UiPadding";
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  void Describe(Fields& f);
  glm::vec2 Total() const { return {Left + Right, Top + Bottom}; }
};

class LayoutGroup : public Component {
 public:
  UiPadding Padding;
  ETextAnchor ChildAlignment = ETextAnchor::UpperLeft;

  // Places the children inside `self`, this object's frame as just laid out.
  virtual void LayOut(const RectFrame& self) = 0;
  // The size that holds every child, padding included.
  virtual glm::vec2 GetPreferredSize() const = 0;
  // A digest of the settings the layout reads (padding, alignment, spacing, ...): the UI
  // service lays out again when it changes.
  virtual std::uint64_t SettingsKey() const;

  // What a layout reads for one child rect (see the top of this file).
  static glm::vec2 PreferredSizeOf(const RectTransform& rect);
  // The child's rect when the child takes part in layouts: active, with a rect, not ignoring
  // layout.
  static RectTransform* LaidOutRect(const SceneObject& child);

 protected:
  // x: 0 left, 0.5 centre, 1 right; y: 0 top, 0.5 middle, 1 bottom.
  glm::vec2 AlignmentFraction() const;
  // The child's size inside a parent of `parent_size`.
  static glm::vec2 CurrentSizeOf(const RectTransform& child, glm::vec2 parent_size);
  // Puts the child's top left corner at `top_left` (from the group's top left, y down).
  static void Place(RectTransform& child, glm::vec2 top_left, glm::vec2 size);
};

}  // namespace engine
