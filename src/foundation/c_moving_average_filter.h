// The mean of the last few 3D samples of a stream: a window of MALength samples, oldest
// first. Once the window is full, each new sample pushes out the oldest.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace entourage {

class CMovingAverageFilter {
 public:
  std::vector<glm::vec3> Samples;  // oldest first
  int MALength = 1;

  // Sets the window and empties it. A window shorter than 1 is logged and taken as 1.
  void SetLength(int ma_length);
  // Appends; when the list is then longer than the window, drops the oldest (one per call).
  void AddSample(glm::vec3 sample);
  // Component-wise mean of the samples held; zero when there are none.
  glm::vec3 Compute() const;
  void Reset() { Samples.clear(); }
};

}  // namespace entourage
