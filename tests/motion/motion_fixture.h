// A world for the motion components: the simulated clock at a chosen rate, physics, and
// closed tracks built from points.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/c_time.h"
#include "motion/register.h"
#include "platform/physics/register.h"
#include "platform/spline/closed_spline.h"
#include "support/test_world.h"

namespace entourage::test {

class MotionWorld {
 public:
  explicit MotionWorld(int fps = 60) {
    RegisterMotionTypes();
    CTime::StartUpTime = 0;
    w.World.GetTime().SetTargetFrameRate(fps);
    engine::InstallPhysics(w.World);
  }
  engine::ClosedSpline* Track(const std::vector<glm::vec3>& points, const char* name = "Track") {
    auto* s = w.Make(name)->AddComponent<engine::ClosedSpline>();
    s->ControlPoints = points;
    return s;
  }
  // A circle about the origin, the first point at +z, run clockwise seen from above.
  engine::ClosedSpline* Circle(float radius, int points = 24) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < points; ++i) {
      const float a =
          2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points);
      p.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    }
    return Track(p);
  }
  void Seconds(float s) {
    w.Step(static_cast<int>(std::lround(s * w.World.GetTime().GetTargetFrameRate())));
  }

  TestWorld w;
};

}  // namespace entourage::test
