/*
 * Keeps a sliding window of vectors and averages it on demand, re-adding the held samples on each
 * request instead of keeping a running sum.
 */
#include "foundation/c_moving_average_filter.h"

#include <string>

#include "platform/engine/log.h"

namespace entourage {

void CMovingAverageFilter::SetLength(int ma_length) {
  if (ma_length < 1) {
    engine::Log::Error("CMovingAverageFilter: window length " + std::to_string(ma_length) +
                       " is below 1; using 1");
    ma_length = 1;
  }
  MALength = ma_length;
  Samples.clear();
  // One extra slot, because AddSample appends before it drops the oldest.
  Samples.reserve(static_cast<size_t>(ma_length) + 1);
}

void CMovingAverageFilter::AddSample(glm::vec3 sample) {
  Samples.push_back(sample);
  // Erasing the front of a short vector keeps its storage: no allocation per sample.
  if (static_cast<long long>(Samples.size()) > MALength) Samples.erase(Samples.begin());
}

glm::vec3 CMovingAverageFilter::Compute() const {
  if (Samples.empty()) return glm::vec3(0);
  glm::vec3 sum(0);
  for (const glm::vec3& s : Samples) sum += s;
  // Divides by the samples held, so a part-filled window still gives a true mean.
  return sum / static_cast<float>(Samples.size());
}

}  // namespace entourage
