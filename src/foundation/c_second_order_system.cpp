#include "foundation/c_second_order_system.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace entourage {

CSecondOrderSystem::CSecondOrderSystem(float wn, float damping) : WnHz(wn), Damping(damping) {
  if (!(Damping >= 0)) {
    engine::Log::Error("CSecondOrderSystem: damping " + std::to_string(damping) +
                       " is negative; using 0");
    Damping = 0;
  }
  if (Damping < 1) {
    Beta = std::sqrt(1 - Damping * Damping);
    Teta = std::acos(Damping);
  } else {
    Beta = std::sqrt(Damping * Damping - 1);
    Teta = 0;
  }
}

float CSecondOrderSystem::GetStepResponse(float input, float elp_time_sec) const {
  const float t = elp_time_sec;
  if (Damping < 1)
    return input *
           (1 - (1 / Beta) * std::exp(-WnHz * Damping * t) * std::sin(Teta + WnHz * Beta * t));
  const float b = WnHz * Damping * t;
  if (Beta == 0) return input * (1 - std::exp(-b) * (1 + WnHz * t));  // critically damped
  // e^-b cosh(a) and e^-b sinh(a) from the exponentials of a - b and -a - b, which never
  // overflow where the product itself is small.
  const float a = WnHz * Beta * t;
  const float slow = 0.5f * std::exp(a - b);
  const float fast = 0.5f * std::exp(-a - b);
  return input * (1 - ((slow + fast) + (Damping / Beta) * (slow - fast)));
}

}  // namespace entourage
