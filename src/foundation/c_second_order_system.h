// The unit-step response of a second-order system with natural frequency WnHz (used as the
// angular frequency in the formula) and damping ratio Damping, for shaping a motion that
// overshoots and settles.
//
// Under-damped (0 <= damping < 1): input x (1 - e^(-wn zeta t) sin(Teta + wn Beta t) / Beta),
// with Beta = sqrt(1 - zeta^2) and Teta = acos(zeta). A damping of 1 or more gives the
// critically or over-damped response instead of dividing by zero; a negative one is logged and
// taken as 0.
#pragma once

namespace entourage {

class CSecondOrderSystem {
 public:
  float WnHz = 0;
  float Damping = 0;
  float Beta = 0;  // sqrt(1 - zeta^2) (under-damped), sqrt(zeta^2 - 1) (over-damped), 0 at 1
  float Teta = 0;  // acos(zeta) (under-damped), else 0

  CSecondOrderSystem(float wn, float damping);

  float GetStepResponse(float input, float elp_time_sec) const;
};

}  // namespace entourage
