#include "foundation/c_ranged_float_param.h"

namespace entourage {

float CRangedFloatParam::LerpValue(int curr_level, int min_level, int max_level) const {
  // Levels are differenced in double: an int difference of far-apart levels could overflow.
  const double span = static_cast<double>(max_level) - static_cast<double>(min_level);
  if (span == 0.0) return MinVal;
  double t = (static_cast<double>(curr_level) - static_cast<double>(min_level)) / span;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return MinVal + (MaxVal - MinVal) * static_cast<float>(t);
}

}  // namespace entourage
