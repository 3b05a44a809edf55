// A level-indexed table lookup: n values divide 0..100 percent of progress into n - 1 equal
// spans, and a policy picks from the span that `percent` falls in.
#pragma once

#include <span>
#include <string_view>

#include "platform/engine/enum_info.h"
#include "platform/engine/random.h"

namespace entourage {

ENGINE_ENUM(EParamSelectionPolicy, RandomInSpan = 0, MinSpanVal = 1, MaxSpanVal = 2)

class CProceduralParam {
 public:
  // MinSpanVal gives the span's lower table value, MaxSpanVal its upper one, RandomInSpan a
  // draw from `random` between the smaller and the larger of the two, the larger excluded.
  //
  // Bad data is logged as an error and answered with the nearest sensible value: an empty
  // table gives 0 and a one-value table gives that value; a percent below 0 uses the first
  // span and one past the last span uses the last (so MaxSpanVal at 100 gives the last
  // value). A policy outside EParamSelectionPolicy is a programming error and throws
  // std::logic_error.
  static int GetInt(float percent, std::span<const int> val, EParamSelectionPolicy policy,
                    engine::Random& random = engine::Random::Global());

  // Spans named by text are not supported by any table; data that uses one reads 0.
  static int GetInt(std::string_view span, std::span<const int> val, EParamSelectionPolicy policy);
};

}  // namespace entourage
