// A PID controller over a stream of errors. The integral is the plain sum of the errors (not
// weighted by the time step) and enters each output before the current error is added; the
// derivative is off on the first computation and on the one after a reset request.
#pragma once

namespace entourage {

class CPIDController {
 public:
  float Kp = 0;
  float Kd = 0;
  float Ki = 0;
  float ErrInteg = 0;  // running sum of errors
  float PrevErr = 0;
  int UpdateCount = 0;
  bool ImmediateReset = false;  // one-shot: start afresh on the next computation

  void SetParams(float kp, float ki, float kd);
  // `delta_t_sec` must be positive for the derivative; a step that is not is logged once per
  // controller and computed without the derivative term.
  float Compute(float err, float delta_t_sec);
  void Reset();

 private:
  bool BadStepReported = false;
};

}  // namespace entourage
