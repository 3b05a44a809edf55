/*
 * Turns JSON text into a document and reports failure by return value instead of by exception.
 * ParseJson first scans the raw text for its nesting depth and only then hands it to the library.
 */
#include "platform/engine/json_parse.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The deepest nesting of arrays and objects in `text`, stopping early past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so the \" in "a\"[" does not end the string and its bracket
      // is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string JsonErrorReason(const nlohmann::json::exception& error) {
  std::string_view what = error.what();
  const size_t end = what.find("] ");
  if (end != std::string_view::npos) what.remove_prefix(end + 2);
  return std::string(what);
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& problem) {
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " lists and objects";
    return false;
  }
  try {
    // The assignment happens only after a successful parse, so `out` keeps its old value on
    // failure.
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    problem = JsonErrorReason(error);
    return false;
  }
  return true;
}

bool JsonToFloat(const nlohmann::json& value, float& out) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  // The range is tested on the double, before the cast: 1e39 is refused, and `out` is left alone.
  if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(number);
  return true;
}

}  // namespace engine
