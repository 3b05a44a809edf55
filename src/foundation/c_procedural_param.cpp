#include "foundation/c_procedural_param.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/engine/log.h"

namespace entourage {
namespace {

bool IsKnownPolicy(EParamSelectionPolicy policy) {
  switch (policy) {
    case EParamSelectionPolicy::RandomInSpan:
    case EParamSelectionPolicy::MinSpanVal:
    case EParamSelectionPolicy::MaxSpanVal:
      return true;
  }
  return false;
}

// The index of the table value the policy starts from. MinSpanVal may stand on the last
// value (percent 100); the others read the value after it, so they stop one earlier.
// The range is checked in float before converting, as an out-of-range or NaN float has no
// int value.
std::size_t SpanIndex(float percent, std::size_t count, EParamSelectionPolicy policy) {
  const std::size_t highest = policy == EParamSelectionPolicy::MinSpanVal ? count - 1 : count - 2;
  const float span_percent = 100.0f / static_cast<float>(count - 1);
  const float index = std::trunc(percent / span_percent);
  if (index >= 0.0f && index <= static_cast<float>(highest)) return static_cast<std::size_t>(index);
  const bool below = !(index >= 0.0f);
  engine::Log::Error(fmt::format(
      "CProceduralParam.GetInt: percent {} is outside the {} spans of a {}-value table; using "
      "the {} span",
      percent, count - 1, count, below ? "first" : "last"));
  return below ? 0 : highest;
}

}  // namespace

int CProceduralParam::GetInt(float percent, std::span<const int> val, EParamSelectionPolicy policy,
                             engine::Random& random) {
  if (!IsKnownPolicy(policy)) {
    throw std::logic_error("CProceduralParam.GetInt: selection policy " +
                           std::to_string(static_cast<int>(policy)) + " is not implemented");
  }
  if (val.empty()) {
    engine::Log::Error("CProceduralParam.GetInt: the value table is empty; returning 0");
    return 0;
  }
  if (val.size() == 1) {
    engine::Log::Error(
        "CProceduralParam.GetInt: a one-value table has no span; returning its only value");
    return val[0];
  }
  const std::size_t i = SpanIndex(percent, val.size(), policy);
  switch (policy) {
    case EParamSelectionPolicy::MinSpanVal:
      return val[i];
    case EParamSelectionPolicy::MaxSpanVal:
      return val[i + 1];
    case EParamSelectionPolicy::RandomInSpan:
      return random.RangeInt(std::min(val[i], val[i + 1]), std::max(val[i], val[i + 1]));
  }
  return 0;
}

int CProceduralParam::GetInt(std::string_view /*span*/, std::span<const int> /*val*/,
                             EParamSelectionPolicy /*policy*/) {
  return 0;
}

}  // namespace entourage
