/*
 * Turns the text of a call into a name and typed values, then runs it on a component. CallOp goes
 * through ParseOpCall, which splits at the commas and lets ParseValue choose each type. Parsing
 * never fails: a text without a parenthesis is a bare name with no arguments.
 */
#include "support/op_call.h"

#include <charconv>

#include "platform/engine/operations.h"

namespace entourage::test {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

engine::OpValue ParseValue(std::string_view text) {
  const char* end = text.data() + text.size();
  int i = 0;
  // The number must use up the whole text: "1.5" stops at the point, so it falls through to float,
  // and "2x" ends as text.
  if (auto [p, ec] = std::from_chars(text.data(), end, i); ec == std::errc() && p == end) return i;
  float f = 0;
  if (auto [p, ec] = std::from_chars(text.data(), end, f); ec == std::errc() && p == end) return f;
  return std::string(text);
}

}  // namespace

OpCallText ParseOpCall(std::string_view text) {
  OpCallText call;
  const size_t open = text.find('(');
  call.Name = std::string(Trim(text.substr(0, open)));
  if (open == std::string_view::npos) return call;
  std::string_view inside = text.substr(open + 1);
  if (!inside.empty() && inside.back() == ')') inside.remove_suffix(1);
  inside = Trim(inside);
  // Empty parentheses or a trailing comma add no argument.
  while (!inside.empty()) {
    const size_t comma = inside.find(',');
    call.Arguments.push_back(ParseValue(Trim(inside.substr(0, comma))));
    if (comma == std::string_view::npos) break;
    inside.remove_prefix(comma + 1);
  }
  return call;
}

bool CallOp(engine::Component& component, std::string_view text) {
  const OpCallText call = ParseOpCall(text);
  return engine::CallOperation(component, call.Name, call.Arguments);
}

}  // namespace entourage::test
