// A design-time callback of a widget: a component and the name of one of its operations,
// called through Component::Invoke. The operation text is passed unchanged, so a component
// that takes an argument can read it from the text ("SetSpecialSceneLoadRequest(2)").
// When the named component does not answer, the other components of its object are asked
// in order. A binding that reaches nobody is logged once, naming the widget and the field.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

class Fields;

struct UiBinding {
  static constexpr std::string_view kTypeName = "UiBinding";
  Ref<Component> Target;
  std::string Operation;
  bool Reported = false;  // run time: its failure has been logged

  void Describe(Fields& f);
};

// Calls every binding in order; `owner` and `field` name the widget in the log.
void InvokeBindings(std::span<UiBinding> bindings, const Component& owner, std::string_view field);

}  // namespace engine
