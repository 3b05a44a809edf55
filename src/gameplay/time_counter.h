// An optional countdown for a level. It counts down from the first frame, shows
// "Remaining MM:SS Sec." and fails the level when 0.9 s are left (not at 0). It stops once
// the level has an outcome, and once the finish line has been passed, so it can never fail a
// level during the finish line-up and glide.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

namespace entourage {

class CTimeCounter : public engine::Component {
  ENGINE_TYPE(CTimeCounter)
 public:
  static constexpr float kFailAtSeconds = 0.9f;

  // Design-time fields, in order.
  engine::Ref<engine::Text> TimeIndicatorText;
  float TimeLimitInSeconds = 1.5f;  // the time left
  std::string Prefix = "Remaining ";
  std::string Possix = " Sec.";
  std::string Middix = ":";
  bool CanCount = false;  // set at the first frame

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  std::string Line;  // reused every frame
};

}  // namespace entourage
