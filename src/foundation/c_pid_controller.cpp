/*
 * Turns successive errors into control outputs; each computation leaves the error sum and previous
 * error for the next, so call order matters.
 */
#include "foundation/c_pid_controller.h"

#include <string>

#include "platform/engine/log.h"

namespace entourage {

void CPIDController::SetParams(float kp, float ki, float kd) {
  Kp = kp;
  Ki = ki;
  Kd = kd;
}

void CPIDController::Reset() {
  ErrInteg = 0;
  PrevErr = 0;
  UpdateCount = 0;
}

float CPIDController::Compute(float err, float delta_t_sec) {
  bool derivative_on = UpdateCount > 0;
  if (ImmediateReset) {
    Reset();
    ImmediateReset = false;
    // The count was read before Reset cleared it, so the flag must be dropped here too.
    derivative_on = false;
  }
  // Written as a negation so that a NaN step is caught as well.
  if (derivative_on && !(delta_t_sec > 0)) {
    if (!BadStepReported) {
      engine::Log::Error("CPIDController: time step " + std::to_string(delta_t_sec) +
                         " is not positive; the derivative term is left out");
      BadStepReported = true;
    }
    derivative_on = false;
  }
  const float derivative = derivative_on ? Kd * (err - PrevErr) / delta_t_sec : 0.0f;
  const float output = Ki * ErrInteg + Kp * err + derivative;
  UpdateCount += 1;
  ErrInteg += err;
  PrevErr = err;
  return output;
}

}  // namespace entourage
