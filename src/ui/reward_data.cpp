/*
 * Exposes a popup's amount and its pay-on-landing flag as named fields.
 */
#include "ui/reward_data.h"

namespace entourage {

void CRewardData::Describe(engine::Fields& f) {
  f("Reward", Reward);
  f("CreditOnLanding", CreditOnLanding);
}

}  // namespace entourage
