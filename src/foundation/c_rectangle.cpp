/*
 * Overlap needs a centre distance under half the summed sizes on both axes: widths 2 and 4 overlap
 * below 3.
 */
#include "foundation/c_rectangle.h"

#include <cmath>

namespace entourage {

bool CRectangle::IsIntersect(const CRectangle& other) const {
  return std::fabs(Center.x - other.Center.x) < (Size.x + other.Size.x) / 2.0f &&
         std::fabs(Center.z - other.Center.z) < (Size.y + other.Size.y) / 2.0f;
}

}  // namespace entourage
