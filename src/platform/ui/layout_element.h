// Overrides what layout groups and size fitters read for one rect: a preferred width or
// height (negative: not set), or leaving the rect out of its parent's layout altogether.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class LayoutElement final : public Component {
  ENGINE_TYPE(LayoutElement)
 public:
  bool IgnoreLayout = false;
  float PreferredWidth = -1;
  float PreferredHeight = -1;

  void Describe(Fields& f) override;
};

}  // namespace engine
