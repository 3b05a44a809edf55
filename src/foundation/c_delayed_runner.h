// Calls a callback once, a delay of game-clock seconds after its routine is started:
//   runner->RunCallback = [this] { ShowPanel(); };
//   runner->StartRoutine(runner->Handler());
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

namespace entourage {

class CDelayedRunner : public engine::Component {
  ENGINE_TYPE(CDelayedRunner)
 public:
  using RunDelegate = std::function<void()>;

  RunDelegate RunCallback;
  float DelatTimeSec = 0;

  void Describe(engine::Fields& f) override { f("DelatTimeSec", DelatTimeSec); }

  // Waits DelatTimeSec (read when the routine starts), then calls RunCallback once, if set.
  engine::Routine Handler();
  void Run() {}
};

}  // namespace entourage
