/*
 * Builds world-space volumes together with their axis-aligned bounds, and tests them against each
 * other and against rays. An overlap test first rejects pairs by bounds, then picks an exact test
 * by the two kinds; spheres and capsules are reduced to a point or segment plus a radius, so their
 * tests compare squared distances. A ray test picks its routine by kind and then applies the
 * distance limit. Ray directions must have unit length, and a ray that starts inside a volume does
 * not hit it. No state is kept between calls.
 */
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kParallel = 1e-8f;

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  glm::vec3 ab = b - a;
  float len_sq = glm::dot(ab, ab);
  // A segment of almost no length would divide by zero below; either end serves as the answer.
  if (len_sq < kParallel) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len_sq, 0.0f, 1.0f);
  return a + t * ab;
}

// Squared distance between segments p1q1 and p2q2 (closest points of two segments).
float SegmentSegmentDistSq(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a < kParallel && e < kParallel) return glm::dot(r, r);
  if (a < kParallel) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e < kParallel) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single nearest pair, so s = 0 picks one and t follows from it.
      s = denom > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // t was found for an unlimited second segment. When it leaves 0..1 it is pinned to that end,
      // and s must be found again for the end point. Example: (0,0,0)-(4,0,0) against
      // (2,1,0)-(2,2,0) gives t = -1, pinned to 0, then s = 0.5 and squared distance 1.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  glm::vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// Works in the box's own frame, where each axis keeps just the part beyond the half extent, so a
// point inside gives 0. With half extents 1, local (3, 0.5, -2) leaves (2, 0, 1), squared distance
// 5.
float PointBoxDistSq(const WorldShape& box, glm::vec3 p) {
  glm::vec3 local = glm::inverse(box.Rotation) * (p - box.Center);
  glm::vec3 outside = glm::max(glm::abs(local) - box.HalfExtents, glm::vec3(0));
  return glm::dot(outside, outside);
}

float SegmentBoxDistSq(const WorldShape& box, glm::vec3 a, glm::vec3 b) {
  // The distance from a convex box is convex along the segment: a ternary search finds its minimum.
  float lo = 0, hi = 1;
  // Each round keeps two thirds of the range, so 48 rounds shrink it to about 3.5e-9. On a tie the
  // minimum lies between the two probes, so dropping the upper third loses nothing.
  for (int i = 0; i < 48; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (PointBoxDistSq(box, a + (b - a) * m1) <= PointBoxDistSq(box, a + (b - a) * m2))
      hi = m2;
    else
      lo = m1;
  }
  float best = PointBoxDistSq(box, a + (b - a) * (0.5f * (lo + hi)));
  // The search only closes in on the ends, so both are measured exactly as well.
  return std::min({best, PointBoxDistSq(box, a), PointBoxDistSq(box, b)});
}

// Separating-axis test of two oriented boxes (the 15 axes).
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  glm::vec3 au[3] = {a.Rotation * glm::vec3(1, 0, 0), a.Rotation * glm::vec3(0, 1, 0),
                     a.Rotation * glm::vec3(0, 0, 1)};
  glm::vec3 bu[3] = {b.Rotation * glm::vec3(1, 0, 0), b.Rotation * glm::vec3(0, 1, 0),
                     b.Rotation * glm::vec3(0, 0, 1)};
  const glm::vec3& ea = a.HalfExtents;
  const glm::vec3& eb = b.HalfExtents;
  float r[3][3], abs_r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(au[i], bu[j]);
      abs_r[i][j] = std::abs(r[i][j]) + 1e-6f;  // parallel edges give a near-zero cross axis
    }
  glm::vec3 d = b.Center - a.Center;
  // From here everything is measured along a's axes, which lets r stand in for b's rotation.
  float t[3] = {glm::dot(d, au[0]), glm::dot(d, au[1]), glm::dot(d, au[2])};
  // Face axes of a: the boxes are apart when the centre distance exceeds both reaches together.
  // Aligned boxes with half extents 1 are apart at 2.5 but overlap at exactly 2, since touching
  // counts.
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * abs_r[i][0] + eb[1] * abs_r[i][1] + eb[2] * abs_r[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * abs_r[0][j] + ea[1] * abs_r[1][j] + ea[2] * abs_r[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  // Boxes can be apart edge to edge while all six face axes overlap, so the cross products of
  // their edges are tried too. These axes are not normalised; both sides of the comparison scale
  // alike.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * abs_r[i2][j] + ea[i2] * abs_r[i1][j];
      float rb = eb[j1] * abs_r[i][j2] + eb[j2] * abs_r[i][j1];
      float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

// Core of a round shape: a sphere is a capsule whose segment is a point.
void Core(const WorldShape& s, glm::vec3& a, glm::vec3& b) {
  if (s.Kind == ShapeKind::Capsule) {
    a = s.SegmentA;
    b = s.SegmentB;
  } else {
    a = b = s.Center;
  }
}

// Solves for the first crossing with the squared term's factor taken as 1, which holds only for a
// unit direction. From (0,0,-5) along +z at a unit sphere on the origin: b = -5, c = 24, disc = 1,
// t = 4.
bool RaySphere(glm::vec3 center, float radius, glm::vec3 origin, glm::vec3 dir, float& t_out,
               glm::vec3& normal) {
  glm::vec3 m = origin - center;
  float b = glm::dot(m, dir);
  float c = glm::dot(m, m) - radius * radius;
  if (c < 0) return false;  // starts inside
  if (b > 0) return false;  // outside and pointing away
  float disc = b * b - c;
  if (disc < 0) return false;
  float t = std::max(-b - std::sqrt(disc), 0.0f);
  glm::vec3 n = origin + dir * t - center;
  float len = glm::length(n);
  t_out = t;
  // With radius 0 the hit point can be the centre itself, which has no outward direction; the
  // normal then faces back along the ray.
  normal = len > 0 ? n / len : -dir;
  return true;
}

// Cuts the ray with the three pairs of parallel faces in the box's frame. An origin exactly on the
// surface counts as inside and gives no hit.
bool RayBox(const WorldShape& box, glm::vec3 origin, glm::vec3 dir, float& t_out,
            glm::vec3& normal) {
  glm::quat inv = glm::inverse(box.Rotation);
  glm::vec3 o = inv * (origin - box.Center);
  glm::vec3 d = inv * dir;
  const glm::vec3& h = box.HalfExtents;
  if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return false;
  float t_enter = -INFINITY, t_exit = INFINITY;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, otherwise the other axes decide.
    if (std::abs(d[i]) < kParallel) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    float s = -1;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The ray is in the box only once it is between all three pairs, so the latest entry gives the
    // face hit. With half extents 1, origin (-2.8, 0, -2.6) and direction (0.6, 0, 0.8), x enters
    // at 3 and z at 2: the -x face is hit at 3, before the earliest exit at 4.5.
    if (t1 > t_enter) {
      t_enter = t1;
      axis = i;
      sign = s;
    }
    t_exit = std::min(t_exit, t2);
  }
  if (axis < 0 || t_enter > t_exit || t_exit < 0) return false;
  glm::vec3 local_normal(0);
  local_normal[axis] = sign;
  t_out = std::max(t_enter, 0.0f);
  normal = box.Rotation * local_normal;
  return true;
}

// Takes the nearest hit on the two end spheres and the side. A sphere's part within the side needs
// no filter: a ray from outside meets the real surface first.
bool RayCapsule(const WorldShape& cap, glm::vec3 origin, glm::vec3 dir, float& t_out,
                glm::vec3& normal) {
  glm::vec3 a = cap.SegmentA, b = cap.SegmentB;
  float r = cap.Radius;
  glm::vec3 in = origin - ClosestOnSegment(a, b, origin);
  if (glm::dot(in, in) < r * r) return false;  // starts inside
  bool found = false;
  float best = INFINITY;
  glm::vec3 best_normal(0);
  auto consider = [&](float t, glm::vec3 n) {
    if (t < best) {
      best = t;
      best_normal = n;
      found = true;
    }
  };
  float t;
  glm::vec3 n;
  if (RaySphere(a, r, origin, dir, t, n)) consider(t, n);
  if (RaySphere(b, r, origin, dir, t, n)) consider(t, n);
  glm::vec3 axis = b - a;
  float len = glm::length(axis);
  if (len > 1e-6f) {
    glm::vec3 u = axis / len;
    glm::vec3 m = origin - a;
    // Removing the part along the axis leaves a flat ray-against-circle problem. dp is shorter
    // than unit length unless the ray is square to the axis, so qa stays in the formula.
    glm::vec3 mp = m - glm::dot(m, u) * u;
    glm::vec3 dp = dir - glm::dot(dir, u) * u;
    float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - r * r;
    float disc = qb * qb - qa * qc;
    if (qa > kParallel && disc >= 0) {
      // The origin is outside the capsule, so a side hit behind it is no hit.
      float tc = (-qb - std::sqrt(disc)) / qa;
      glm::vec3 p = origin + dir * tc;
      float s = glm::dot(p - a, u);
      // Beyond the segment's ends the endless cylinder is not part of the capsule; the end spheres
      // cover that stretch.
      if (tc >= 0 && s >= 0 && s <= len) {
        glm::vec3 radial = p - (a + u * s);
        float rl = glm::length(radial);
        consider(tc, rl > 0 ? radial / rl : -dir);
      }
    }
  }
  if (!found) return false;
  t_out = best;
  normal = best_normal;
  return true;
}

}  // namespace

WorldShape WorldShape::Sphere(glm::vec3 center, float radius) {
  WorldShape s;
  s.Kind = ShapeKind::Sphere;
  s.Center = center;
  s.Radius = radius;
  s.Min = center - glm::vec3(radius);
  s.Max = center + glm::vec3(radius);
  return s;
}

WorldShape WorldShape::Box(glm::vec3 center, glm::quat rotation, glm::vec3 half_extents) {
  WorldShape s;
  s.Kind = ShapeKind::Box;
  s.Center = center;
  s.Rotation = rotation;
  s.HalfExtents = half_extents;
  glm::mat3 m = glm::mat3_cast(rotation);
  glm::vec3 reach(0);
  // Each turned axis adds its absolute share to the bounds. Half extents (2, 1, 1) turned a
  // quarter about y reach 1 along x and 2 along z.
  for (int i = 0; i < 3; ++i) reach += glm::abs(m[i]) * half_extents[i];
  s.Min = center - reach;
  s.Max = center + reach;
  return s;
}

WorldShape WorldShape::Capsule(glm::vec3 a, glm::vec3 b, float radius) {
  WorldShape s;
  s.Kind = ShapeKind::Capsule;
  s.Center = 0.5f * (a + b);
  s.SegmentA = a;
  s.SegmentB = b;
  s.Radius = radius;
  s.Min = glm::min(a, b) - glm::vec3(radius);
  s.Max = glm::max(a, b) + glm::vec3(radius);
  return s;
}

bool BoundsOverlap(const WorldShape& a, const WorldShape& b) {
  return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y &&
         a.Min.z <= b.Max.z && b.Min.z <= a.Max.z;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (!BoundsOverlap(a, b)) return false;
  if (a.Kind == ShapeKind::Box && b.Kind == ShapeKind::Box) return BoxesOverlap(a, b);
  if (a.Kind == ShapeKind::Box || b.Kind == ShapeKind::Box) {
    const WorldShape& box = a.Kind == ShapeKind::Box ? a : b;
    const WorldShape& round = a.Kind == ShapeKind::Box ? b : a;
    glm::vec3 p, q;
    Core(round, p, q);
    // A sphere's core is a single point, so one distance replaces the whole search.
    float d =
        round.Kind == ShapeKind::Sphere ? PointBoxDistSq(box, p) : SegmentBoxDistSq(box, p, q);
    return d <= round.Radius * round.Radius;
  }
  glm::vec3 p1, q1, p2, q2;
  Core(a, p1, q1);
  Core(b, p2, q2);
  float reach = a.Radius + b.Radius;
  return SegmentSegmentDistSq(p1, q1, p2, q2) <= reach * reach;
}

bool RaycastShape(const WorldShape& shape, glm::vec3 origin, glm::vec3 direction,
                  float max_distance, RayShapeHit& hit) {
  float t = 0;
  glm::vec3 normal(0);
  bool found = false;
  switch (shape.Kind) {
    case ShapeKind::Sphere:
      found = RaySphere(shape.Center, shape.Radius, origin, direction, t, normal);
      break;
    case ShapeKind::Box:
      found = RayBox(shape, origin, direction, t, normal);
      break;
    case ShapeKind::Capsule:
      found = RayCapsule(shape, origin, direction, t, normal);
      break;
  }
  // Written as a negation so that a distance that is not a number is refused too. On failure the
  // caller's hit stays untouched.
  if (!found || !(t <= max_distance)) return false;
  hit.Distance = t;
  hit.Normal = normal;
  return true;
}

}  // namespace engine
