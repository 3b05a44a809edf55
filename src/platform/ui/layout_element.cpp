/*
 * Lists the layout overrides of one rect under their field names.
 */
#include "platform/ui/layout_element.h"

#include "platform/engine/fields.h"

namespace engine {

void LayoutElement::Describe(Fields& f) {
  f("IgnoreLayout", IgnoreLayout);
  f("PreferredWidth", PreferredWidth);
  f("PreferredHeight", PreferredHeight);
}

}  // namespace engine
