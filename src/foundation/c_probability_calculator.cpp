/*
 * Lays keys end to end along a percentage line and picks one by finding where a random number
 * falls. Init must run before drawing, because Add leaves a record's slice at 0..0.
 */
#include "foundation/c_probability_calculator.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace entourage {

void CProbabilityCalculator::Add(int key, float prob_percent) {
  for (const auto& [existing, record] : ProbabilityPercentages) {
    if (existing != key) continue;
    engine::Log::Error("CProbabilityCalculator: key " + std::to_string(key) +
                       " is already added; the second percentage is ignored");
    return;
  }
  CNumberProbably record;
  record.ProbPercent = prob_percent;
  ProbabilityPercentages.emplace_back(key, record);
}

void CProbabilityCalculator::Init(const std::vector<std::pair<int, float>>& prob_space) {
  for (const auto& [key, percent] : prob_space) Add(key, percent);
  // Restarts from zero over all records, including those added earlier, so slices stay contiguous.
  float sum = 0;
  for (auto& [key, record] : ProbabilityPercentages) {
    record.PropSpaceStartPercent = sum;
    sum += record.ProbPercent;
    record.PropSpaceEndPercent = sum;
    if (sum > 100) engine::Log::Error("PropSpaceEndPercent Overflow Error");
  }
}

int CProbabilityCalculator::GetRandomKey() const { return GetRandomKey(engine::Random::Global()); }

int CProbabilityCalculator::GetRandomKey(engine::Random& random) const {
  return GetKeyAt(random.Range(0, 100));
}

int CProbabilityCalculator::GetKeyAt(float percent) const {
  // With 30 and 50 percent the slices are 0..30 and 30..80: a draw of 30 gives the first key, 60
  // the second, and 90 falls through to kNoKey.
  for (const auto& [key, record] : ProbabilityPercentages)
    if (record.PropSpaceStartPercent <= percent && percent <= record.PropSpaceEndPercent)
      return key;
  return kNoKey;
}

}  // namespace entourage
