// A collider's volume in world space, and the exact tests the queries and contacts run on it.
// Touching counts as overlapping. A ray that starts inside a volume does not hit it, so a
// ray cast from inside the player's own volume only finds what lies beyond.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class ShapeKind { Sphere, Box, Capsule };

struct WorldShape {
  ShapeKind Kind = ShapeKind::Sphere;
  glm::vec3 Center{0, 0, 0};       // sphere and box centre; capsule segment midpoint
  glm::quat Rotation{1, 0, 0, 0};  // box orientation
  glm::vec3 HalfExtents{0, 0, 0};  // box
  glm::vec3 SegmentA{0, 0, 0};     // capsule core segment
  glm::vec3 SegmentB{0, 0, 0};
  float Radius = 0;        // sphere and capsule
  glm::vec3 Min{0, 0, 0};  // world bounds
  glm::vec3 Max{0, 0, 0};

  static WorldShape Sphere(glm::vec3 center, float radius);
  static WorldShape Box(glm::vec3 center, glm::quat rotation, glm::vec3 half_extents);
  static WorldShape Capsule(glm::vec3 a, glm::vec3 b, float radius);
};

struct RayShapeHit {
  float Distance = 0;
  glm::vec3 Normal{0, 0, 0};
};

bool BoundsOverlap(const WorldShape& a, const WorldShape& b);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// `direction` is unit length; a hit at exactly `max_distance` counts.
bool RaycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction,
                  float max_distance, RayShapeHit& hit);

}  // namespace engine
