// Draws weighted random keys. Each key owns a slice of 0..100 percent, laid out in the order
// the keys were added; a draw returns the first key whose slice (ends included) holds it, so a
// draw on a shared boundary goes to the earlier key. Percentages that sum to less than 100
// leave a gap whose draws return -1.
#pragma once

#include <utility>
#include <vector>

namespace engine {
class Random;
}

namespace entourage {

struct CNumberProbably {
  float ProbPercent = 0;
  float PropSpaceStartPercent = 0;
  float PropSpaceEndPercent = 0;
};

class CProbabilityCalculator {
 public:
  static constexpr int kNoKey = -1;

  // Records in insertion order.
  std::vector<std::pair<int, CNumberProbably>> ProbabilityPercentages;

  // A record with only its percentage set; slices are laid out by Init. A key that is
  // already there is logged and left as it was.
  void Add(int key, float prob_percent);
  // Adds every pair in the given order, then lays out the slices of all records. A running
  // sum past 100 is logged ("PropSpaceEndPercent Overflow Error"); the record keeps it.
  void Init(const std::vector<std::pair<int, float>>& prob_space);
  // Draws r uniformly in 0..100 from the game's random source.
  int GetRandomKey() const;
  int GetRandomKey(engine::Random& random) const;
  // The key whose slice holds `percent`, or -1.
  int GetKeyAt(float percent) const;
};

}  // namespace entourage
