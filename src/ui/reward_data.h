// The reward a flying "+N" popup carries to the counter it lands on.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CRewardData : public engine::Component {
  ENGINE_TYPE(CRewardData)
 public:
  int Reward = 0;  // coins, or bonus points for a bonus popup
  // False for a popup that only shows coins already in the balance (the rewarded multiplier
  // pays at once): its landing must not pay them a second time.
  bool CreditOnLanding = true;

  void Describe(engine::Fields& f) override;
};

}  // namespace entourage
