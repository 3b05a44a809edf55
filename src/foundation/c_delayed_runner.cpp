/*
 * Waits DelatTimeSec, then calls whatever RunCallback holds by then, if anything.
 */
#include "foundation/c_delayed_runner.h"

namespace entourage {

engine::Routine CDelayedRunner::Handler() {
  co_await engine::Wait(DelatTimeSec);
  if (RunCallback) RunCallback();
}

}  // namespace entourage
