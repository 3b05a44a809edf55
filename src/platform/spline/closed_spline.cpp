/*
 * Maps distances along a closed loop to points and directions through a table of samples. Build()
 * fills the table with CurvePoint() and running chord lengths; SampleIndexAt() finds the span that
 * holds a distance, and ParameterAt() turns that distance into a curve parameter. Public queries
 * build the table on demand through EnsureBuilt(), and the private helpers rely on it being built
 * and valid. The first query after construction or Rebuild() writes to the object even though it
 * is const, so it must not race with other queries.
 */
#include "platform/spline/closed_spline.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine {

void ClosedSpline::Describe(Fields& f) {
  f("ControlPoints", ControlPoints);
  f("SamplesPerSegment", SamplesPerSegment);
  f.Check("ControlPoints", [this] {
    return ControlPoints.size() < 3 ? "a closed spline needs at least 3 control points, has " +
                                          std::to_string(ControlPoints.size())
                                    : std::string();
  });
}

// Only marks the table as stale; the next query does the sampling.
void ClosedSpline::Rebuild() { Built = false; }

void ClosedSpline::EnsureBuilt() const {
  if (!Built) const_cast<ClosedSpline*>(this)->Build();
}

void ClosedSpline::Build() {
  // Set before any check, so a failed build is not repeated on every query, only after Rebuild().
  Built = true;
  Valid = false;
  const SceneObject& self = GetSceneObject();
  Fallback = self.GetPosition();
  Up = glm::normalize(self.TransformDirection({0, 1, 0}));
  // Normalising a zero vector gives NaN, and one non-finite component makes the sum non-finite, so
  // a single test covers all three.
  if (!std::isfinite(Up.x + Up.y + Up.z)) Up = {0, 1, 0};
  World.clear();
  Samples.clear();
  Length = 0;
  auto report = [&](const std::string& why) {
    // Rebuild() does not reset this flag, so an object reports at most one problem in its
    // lifetime.
    if (Reported) return;
    Reported = true;
    Log::Error("ClosedSpline on \"" + self.GetPath() + "\": field \"ControlPoints\": " + why +
               "; the spline is not initialised");
  };
  if (ControlPoints.size() < 3) {
    report("needs at least 3 points, has " + std::to_string(ControlPoints.size()));
    return;
  }
  for (glm::vec3 p : ControlPoints) World.push_back(self.TransformPoint(p));
  const int per = std::max(2, SamplesPerSegment);
  const size_t n = World.size();
  // One sample for the start plus `per` for each segment: 4 points at 24 samples give 97.
  Samples.reserve(n * per + 1);
  glm::vec3 prev = CurvePoint(0);
  Samples.push_back({0, 0, prev});
  for (size_t seg = 0; seg < n; ++seg) {
    for (int k = 1; k <= per; ++k) {
      // The last pass reaches u = n, which CurvePoint() wraps to the first control point, closing
      // the loop at the full length.
      const float u = static_cast<float>(seg) + static_cast<float>(k) / per;
      const glm::vec3 p = CurvePoint(u);
      Length += glm::length(p - prev);
      Samples.push_back({u, Length, p});
      prev = p;
    }
  }
  // Written as a negated comparison so that a NaN length fails too.
  if (!(Length > 1e-4f) || !std::isfinite(Length)) {
    report("the points enclose no length");
    Samples.clear();
    Length = 0;
    return;
  }
  Valid = true;
}

bool ClosedSpline::IsInitialized() const {
  EnsureBuilt();
  return Valid;
}

float ClosedSpline::GetLength() const {
  EnsureBuilt();
  return Length;
}

// Needs a length above zero, which callers ensure by testing Valid. With a length of 100, 250
// becomes 50 and -30 becomes 70.
float ClosedSpline::WrapDistance(float distance) const {
  if (!std::isfinite(distance)) return 0;
  // The full length itself stays: it is the end of the loop, TF 1.
  if (distance >= 0 && distance <= Length) return distance;
  float d = std::fmod(distance, Length);
  if (d < 0) d += Length;
  return d;
}

// Steps back one from the first sample beyond the distance. With samples at 0, 2, 5 and 9,
// distance 5 gives index 2; distance 9 would give 3 but is capped at 2, so that callers can read
// sample i + 1.
size_t ClosedSpline::SampleIndexAt(float distance) const {
  auto it = std::upper_bound(Samples.begin(), Samples.end(), distance,
                             [](float d, const Sample& s) { return d < s.Distance; });
  size_t i = it == Samples.begin() ? 0 : static_cast<size_t>(it - Samples.begin()) - 1;
  return std::min(i, Samples.size() - 2);
}

// Interpolates the parameter linearly within a span: between distance 2 at u 0.25 and distance 4
// at u 0.5, distance 3 gives u 0.375.
float ClosedSpline::ParameterAt(float distance) const {
  const size_t i = SampleIndexAt(distance);
  const Sample& a = Samples[i];
  const Sample& b = Samples[i + 1];
  const float span = b.Distance - a.Distance;
  const float f = span > 0 ? std::clamp((distance - a.Distance) / span, 0.0f, 1.0f) : 0.0f;
  return a.U + (b.U - a.U) * f;
}

float ClosedSpline::TFToDistance(float tf) const {
  EnsureBuilt();
  if (!std::isfinite(tf)) return 0;
  return std::clamp(tf, 0.0f, 1.0f) * Length;
}

float ClosedSpline::DistanceToTF(float distance) const {
  EnsureBuilt();
  if (!Valid) return 0;
  return WrapDistance(distance) / Length;
}

glm::vec3 ClosedSpline::GetPositionByDistance(float distance) const {
  EnsureBuilt();
  if (!Valid) return Fallback;
  return CurvePoint(ParameterAt(WrapDistance(distance)));
}

// On an invalid spline the distance comes out as 0 and the call below returns the fallback
// position.
glm::vec3 ClosedSpline::GetPosition(float tf) const {
  return GetPositionByDistance(TFToDistance(tf));
}

glm::vec3 ClosedSpline::GetPositionFast(float tf) const {
  EnsureBuilt();
  if (!Valid) return Fallback;
  const float d = TFToDistance(tf);
  const size_t i = SampleIndexAt(d);
  const Sample& a = Samples[i];
  const Sample& b = Samples[i + 1];
  const float span = b.Distance - a.Distance;
  const float f = span > 0 ? std::clamp((d - a.Distance) / span, 0.0f, 1.0f) : 0.0f;
  // The result lies on the straight chord between two samples, so it can cut slightly inside a
  // bend.
  return a.Point + (b.Point - a.Point) * f;
}

glm::vec3 ClosedSpline::GetTangentByDistance(float distance) const {
  EnsureBuilt();
  if (!Valid) return {0, 0, 1};
  const glm::vec3 t = CurveDerivative(ParameterAt(WrapDistance(distance)));
  const float len = glm::length(t);
  return len > 1e-6f ? t / len : glm::vec3{0, 0, 1};
}

// The direction is that of the chord, constant within a span; if its two samples coincide, the
// curve's derivative is used instead.
glm::vec3 ClosedSpline::GetTangentFast(float tf) const {
  EnsureBuilt();
  if (!Valid) return {0, 0, 1};
  const size_t i = SampleIndexAt(TFToDistance(tf));
  const glm::vec3 t = Samples[i + 1].Point - Samples[i].Point;
  const float len = glm::length(t);
  return len > 1e-6f ? t / len : GetTangentByDistance(TFToDistance(tf));
}

glm::vec3 ClosedSpline::GetOrientationUpFast(float) const {
  EnsureBuilt();
  return Up;
}

// Projects the point onto every chord of the table and keeps the closest, so the cost grows with
// the number of samples. On a tie the earlier chord wins.
float ClosedSpline::GetNearestPointTF(glm::vec3 p) const {
  EnsureBuilt();
  if (!Valid) return 0;
  float best = std::numeric_limits<float>::max();
  float best_distance = 0;
  for (size_t i = 0; i + 1 < Samples.size(); ++i) {
    const glm::vec3 a = Samples[i].Point;
    const glm::vec3 ab = Samples[i + 1].Point - a;
    const float ab2 = glm::dot(ab, ab);
    // Clamping keeps the projection within the chord; a chord of zero length counts as its start
    // point.
    const float f = ab2 > 0 ? std::clamp(glm::dot(p - a, ab) / ab2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a + ab * f;
    const float d2 = glm::dot(p - q, p - q);
    if (d2 < best) {
      best = d2;
      best_distance = Samples[i].Distance + (Samples[i + 1].Distance - Samples[i].Distance) * f;
    }
  }
  // The end of the loop is its start.
  return best_distance >= Length ? 0 : best_distance / Length;
}

// Uniform Catmull-Rom through the loop's points; u runs over [0, n) and wraps.
glm::vec3 ClosedSpline::CurvePoint(float u) const {
  const int n = static_cast<int>(World.size());
  const float fl = std::floor(u);
  const float t = u - fl;
  // The double modulo also brings negative segments into range: with 4 points, segment 4 becomes 0
  // and -1 becomes 3.
  const int i = ((static_cast<int>(fl) % n) + n) % n;
  const glm::vec3 p0 = World[(i + n - 1) % n], p1 = World[i], p2 = World[(i + 1) % n],
                  p3 = World[(i + 2) % n];
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 this gives p1 and at t = 1 it gives p2, so the curve passes through every control
  // point and segments join.
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The derivative is taken by u, not by distance, so its length is not 1 and the caller normalises
// it.
glm::vec3 ClosedSpline::CurveDerivative(float u) const {
  const int n = static_cast<int>(World.size());
  const float fl = std::floor(u);
  const float t = u - fl;
  const int i = ((static_cast<int>(fl) % n) + n) % n;
  const glm::vec3 p0 = World[(i + n - 1) % n], p1 = World[i], p2 = World[(i + 1) % n],
                  p3 = World[(i + 2) % n];
  const float t2 = t * t;
  const glm::vec3 d = 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                              3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t2);
  // Where the derivative vanishes, the direction to the next control point stands in for it.
  if (glm::dot(d, d) > 1e-12f) return d;
  return p2 - p1;
}

}  // namespace engine
