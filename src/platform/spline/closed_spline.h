// A closed track through authored control points (a uniform Catmull-Rom loop), for levels that
// run along a spline. A position on it is a distance in metres from the first control point or
// a parameter ("TF") from 0 there to 1 back at the start; TF is the distance divided by the
// length, so the two convert exactly. Distances past either end wrap around the loop.
//
// The curve is sampled once into an arc-length table when it is first asked for (and again
// after Rebuild()): "exact" evaluation solves the curve itself at the table's parameter, "fast"
// evaluation interpolates the table. Control points are in the object's local space; the table
// holds them in world space as the object stood when it was built.
//
// A loop needs at least 3 control points and a length above zero; otherwise it is not
// initialised, says so once in the log (object and field), and every query answers from the
// object's position with a +z tangent, so nothing that reads it gets a NaN.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {

class ClosedSpline final : public Component {
  ENGINE_TYPE(ClosedSpline)
 public:
  std::vector<glm::vec3> ControlPoints;
  int SamplesPerSegment = 24;

  void Describe(Fields& f) override;

  // Samples the curve again (after control points or the object changed).
  void Rebuild();

  bool IsInitialized() const;
  float GetLength() const;

  // The parameter of the point of the loop nearest to `world_position`.
  float GetNearestPointTF(glm::vec3 world_position) const;
  // TF is clamped to 0..1; distances wrap around the loop.
  float TFToDistance(float tf) const;
  float DistanceToTF(float distance) const;

  glm::vec3 GetPositionByDistance(float distance) const;
  glm::vec3 GetPosition(float tf) const;      // exact
  glm::vec3 GetPositionFast(float tf) const;  // interpolated from the table
  // Unit tangents along the direction of travel.
  glm::vec3 GetTangentByDistance(float distance) const;
  glm::vec3 GetTangentFast(float tf) const;
  // The track's up direction (the object's up axis), unit length.
  glm::vec3 GetOrientationUpFast(float tf) const;

 private:
  struct Sample {
    float U = 0;         // curve parameter: segment index + fraction
    float Distance = 0;  // arc length from the start
    glm::vec3 Point{0, 0, 0};
  };
  void EnsureBuilt() const;
  void Build();
  float WrapDistance(float distance) const;
  size_t SampleIndexAt(float distance) const;  // the sample at or before `distance`
  float ParameterAt(float distance) const;
  glm::vec3 CurvePoint(float u) const;
  glm::vec3 CurveDerivative(float u) const;

  std::vector<glm::vec3> World;
  std::vector<Sample> Samples;  // Samples.back() is the start again, at the full length
  glm::vec3 Up{0, 1, 0};
  glm::vec3 Fallback{0, 0, 0};
  float Length = 0;
  bool Built = false;
  bool Valid = false;
  bool Reported = false;
};

}  // namespace engine
