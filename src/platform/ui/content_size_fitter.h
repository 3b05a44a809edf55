// Sizes its own rect to what it holds (its layout group's or text's preferred size) on the
// axes asked, every layout pass, before its children are laid out. The minimum size is the
// preferred one here: nothing in the engine has a separate minimum.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/ui/ui_rect.h"

namespace engine {

ENGINE_ENUM(EFitMode, Unconstrained, MinSize, PreferredSize)

class RectTransform;

class ContentSizeFitter final : public Component {
  ENGINE_TYPE(ContentSizeFitter)
 public:
  EFitMode HorizontalFit = EFitMode::Unconstrained;
  EFitMode VerticalFit = EFitMode::Unconstrained;

  void Describe(Fields& f) override;
  // Changes `rect`'s size delta; true when it did.
  bool Fit(RectTransform& rect, const RectFrame& parent) const;
};

}  // namespace engine
