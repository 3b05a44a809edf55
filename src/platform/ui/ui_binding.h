// A design-time callback of a widget: a component, one of its operations and the arguments
// ({"Target": "/Hud:CFoo", "Operation": "SetLevel", "Arguments": [2]}). The operation is
// looked up in the target type's operations table when the content loads; when the target
// component does not offer it, the other components of the target's object are asked once,
// then, and the first that offers it becomes the target. A binding that reaches nobody is a
// load error naming the file, the object and the field; at run time it is logged once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/op_value.h"

namespace engine {

class Fields;
struct Operation;

struct UiBinding {
  static constexpr std::string_view kTypeName = "UiBinding";
  Ref<Component> Target;
  std::string Operation;
  std::vector<OpValue> Arguments{};

  // Run time: the operation found and its converted arguments.
  const engine::Operation* Bound = nullptr;
  std::vector<OpValue> BoundValues{};
  bool Reported = false;  // its failure has been logged

  void Describe(Fields& f);
  // Finds the operation on the target's object (see above). Empty on success, else why not.
  std::string Bind();
};

// Calls every binding in order; `owner` and `field` name the widget in the log.
void InvokeBindings(std::span<UiBinding> bindings, const Component& owner, std::string_view field);

}  // namespace engine
