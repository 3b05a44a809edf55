// A runner's look ahead on a track level: every frame it asks the object map for the objects
// of its keys that lie within LookAheadMeter ahead of it, counts them, and tints them, so a
// designer can see what the runner is about to meet.
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "motion/spline_follower.h"
#include "motion/spline_object_map.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

class CTrackScout : public engine::Component {
  ENGINE_TYPE(CTrackScout)
 public:
  engine::Ref<CSplineObjectMap> Map;
  engine::Ref<CSplineFollower> Runner;
  float LookAheadMeter = 10;
  std::vector<int> Keys;
  glm::vec4 HighlightColor{1, 0.85f, 0.1f, 1};
  int AheadCount = 0;  // objects ahead at the last frame
  int MostAhead = 0;   // the most seen at once

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;
};

}  // namespace entourage
