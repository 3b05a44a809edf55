// Operation calls written the short way in tests: "ScaleFromTo(0, 1, 2, OutCubic)". Whole
// numbers become ints, other numbers floats, anything else a text (an enum name, say).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/op_value.h"

namespace engine {
class Component;
}

namespace entourage::test {

struct OpCallText {
  std::string Name;
  std::vector<engine::OpValue> Arguments;
};

OpCallText ParseOpCall(std::string_view text);

// Calls the operation through the component's registered table; false when it does not fit.
bool CallOp(engine::Component& component, std::string_view text);

}  // namespace entourage::test
