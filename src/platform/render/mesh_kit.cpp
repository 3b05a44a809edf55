#include "platform/render/mesh_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Paints: how much of the renderer's colour each part keeps.
constexpr glm::vec4 kOwnColour{0, 0, 0, 0};
constexpr glm::vec4 kDarker{0, 0, 0, 0.3f};
constexpr glm::vec4 kMuchDarker{0, 0, 0, 0.55f};
constexpr glm::vec4 kLighter{1, 1, 1, 0.35f};
constexpr glm::vec4 kPaper{0.96f, 0.94f, 0.86f, 1};
constexpr glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1};
constexpr glm::vec4 kWood{0.36f, 0.22f, 0.12f, 1};
constexpr glm::vec4 kSteel{0.62f, 0.64f, 0.68f, 1};
constexpr glm::vec4 kGlass{0.80f, 0.92f, 1.0f, 0.75f};
constexpr glm::vec4 kStripe{1, 1, 1, 0.85f};

// Appends faces with flat normals, each part placed by `Place`. Normals are worked out from
// the placed corners and turned away from the part's centre, so any winding will do.
struct Kit {
  MeshData Mesh;
  glm::mat4 Place{1};

  glm::vec3 At(glm::vec3 p) const { return glm::vec3(Place * glm::vec4(p, 1)); }

  void Face(std::initializer_list<glm::vec3> local, glm::vec3 inside, glm::vec4 paint) {
    std::array<glm::vec3, 4> p{};
    size_t n = 0;
    for (glm::vec3 q : local) p[n++] = At(q);
    glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (n == 4) normal += glm::cross(p[2] - p[0], p[3] - p[0]);
    if (glm::length(normal) < 1e-12f) return;
    normal = glm::normalize(normal);
    glm::vec3 mid(0);
    for (size_t i = 0; i < n; ++i) mid += p[i];
    mid /= static_cast<float>(n);
    if (glm::dot(normal, mid - At(inside)) < 0) normal = -normal;
    const auto base = static_cast<std::uint32_t>(Mesh.Vertices.size());
    for (size_t i = 0; i < n; ++i) Mesh.Vertices.push_back({p[i], normal, paint});
    for (std::uint32_t i = 1; i + 1 < n; ++i)
      for (std::uint32_t k : {0u, i, i + 1}) Mesh.Indices.push_back(base + k);
  }

  void Box(glm::vec3 centre, glm::vec3 half, glm::vec4 paint) {
    auto c = [&](float x, float y, float z) { return centre + half * glm::vec3(x, y, z); };
    Face({c(-1, -1, -1), c(1, -1, -1), c(1, 1, -1), c(-1, 1, -1)}, centre, paint);
    Face({c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)}, centre, paint);
    Face({c(-1, -1, -1), c(-1, 1, -1), c(-1, 1, 1), c(-1, -1, 1)}, centre, paint);
    Face({c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)}, centre, paint);
    Face({c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)}, centre, paint);
    Face({c(-1, 1, -1), c(1, 1, -1), c(1, 1, 1), c(-1, 1, 1)}, centre, paint);
  }

  // A faceted cylinder (or cone frustum) along y from y0 to y1 about `centre`'s axis.
  void Prism(glm::vec3 centre, float r0, float r1, float y0, float y1, int sides, glm::vec4 paint,
             bool caps = true) {
    auto ring = [&](float r, float y, int i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
      return centre + glm::vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    const glm::vec3 inside = centre + glm::vec3(0, (y0 + y1) / 2, 0);
    for (int i = 0; i < sides; ++i) {
      Face({ring(r0, y0, i), ring(r0, y0, i + 1), ring(r1, y1, i + 1), ring(r1, y1, i)}, inside,
           paint);
      if (!caps) continue;
      Face({centre + glm::vec3(0, y0, 0), ring(r0, y0, i), ring(r0, y0, i + 1)}, inside, paint);
      Face({centre + glm::vec3(0, y1, 0), ring(r1, y1, i), ring(r1, y1, i + 1)}, inside, paint);
    }
  }

  // A flat ring between radii `inner` and `outer` at height y, facing up or down.
  void Annulus(glm::vec3 centre, float inner, float outer, float y, bool up, int sides,
               glm::vec4 paint) {
    auto ring = [&](float r, int i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
      return centre + glm::vec3(std::sin(a) * r, y, std::cos(a) * r);
    };
    const glm::vec3 inside = centre + glm::vec3(0, up ? y - 1 : y + 1, 0);
    for (int i = 0; i < sides; ++i)
      Face({ring(inner, i), ring(outer, i), ring(outer, i + 1), ring(inner, i + 1)}, inside, paint);
  }

  // A hollow tube along y: outer and inner walls with flat rings on both ends.
  void Tube(glm::vec3 centre, float inner, float outer, float y0, float y1, int sides,
            glm::vec4 paint) {
    Prism(centre, outer, outer, y0, y1, sides, paint, false);
    const size_t first = Mesh.Vertices.size();
    Prism(centre, inner, inner, y0, y1, sides, paint, false);
    for (size_t i = first; i < Mesh.Vertices.size(); ++i)
      Mesh.Vertices[i].Normal = -Mesh.Vertices[i].Normal;  // the inner wall faces the axis
    Annulus(centre, inner, outer, y0, false, sides, paint);
    Annulus(centre, inner, outer, y1, true, sides, paint);
  }

  // A sphere; `smooth` gives each corner its own normal (a head), else faces are flat.
  void Ball(glm::vec3 centre, glm::vec3 radius, int sides, int rings, glm::vec4 paint,
            bool smooth) {
    auto point = [&](int ring, int side) {
      const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings);
      const float a = 2 * kPi * static_cast<float>(side) / static_cast<float>(sides);
      return centre + radius * glm::vec3(std::sin(phi) * std::sin(a), std::cos(phi),
                                         std::sin(phi) * std::cos(a));
    };
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < sides; ++s) {
        const size_t first = Mesh.Vertices.size();
        if (r == 0)
          Face({point(r, s), point(r + 1, s), point(r + 1, s + 1)}, centre, paint);
        else if (r == rings - 1)
          Face({point(r, s), point(r + 1, s), point(r, s + 1)}, centre, paint);
        else
          Face({point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)}, centre, paint);
        if (!smooth) continue;
        const glm::vec3 middle = At(centre);
        for (size_t i = first; i < Mesh.Vertices.size(); ++i) {
          const glm::vec3 out = (Mesh.Vertices[i].Position - middle) / (radius * radius);
          if (glm::length(out) > 1e-9f) Mesh.Vertices[i].Normal = glm::normalize(out);
        }
      }
  }

  // A ring of `tube` thickness around the x axis through `centre` (a lens frame seen along x).
  void Torus(glm::vec3 centre, float major, float tube, int segments, int tube_sides,
             glm::vec4 paint) {
    auto point = [&](int seg, int side) {
      const float a = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
      const float b = 2 * kPi * static_cast<float>(side) / static_cast<float>(tube_sides);
      const glm::vec3 dir(0, std::cos(a), std::sin(a));
      return centre + dir * (major + tube * std::cos(b)) + glm::vec3(tube * std::sin(b), 0, 0);
    };
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
      const glm::vec3 core = centre + glm::vec3(0, std::cos(a), std::sin(a)) * major;
      for (int t = 0; t < tube_sides; ++t)
        Face({point(s, t), point(s + 1, t), point(s + 1, t + 1), point(s, t + 1)}, core, paint);
    }
  }

  // Places what follows at `place` (relative to the kit's space), for `parts`.
  template <typename Parts>
  void With(const glm::mat4& place, Parts parts) {
    const glm::mat4 saved = Place;
    Place = Place * place;
    parts();
    Place = saved;
  }
};

glm::mat4 Turn(float degrees, glm::vec3 axis) {
  return glm::rotate(glm::mat4(1), glm::radians(degrees), axis);
}

// ---- props ---------------------------------------------------------------------------------

// One bundle of notes along x: the paper edges in slightly varied shades, a band round it.
void Bundle(Kit& kit, glm::vec3 centre, float yaw) {
  kit.With(glm::translate(glm::mat4(1), centre) * Turn(yaw, {0, 1, 0}), [&] {
    const float layer = 0.09f;
    for (int i = 0; i < 3; ++i) {
      const float y = -0.135f + layer * (static_cast<float>(i) + 0.5f);
      kit.Box({0, y, 0}, {0.42f, layer / 2, 0.21f}, i == 1 ? kDarker : kOwnColour);
    }
    kit.Box({-0.2f, 0, 0}, {0.07f, 0.145f, 0.215f}, kPaper);
  });
}

void Banknotes(Kit& kit) {
  Bundle(kit, {-0.22f, -0.56f, 0.05f}, 8);
  Bundle(kit, {0.26f, -0.56f, -0.02f}, -10);
  Bundle(kit, {0.02f, -0.28f, 0.0f}, 3);
  Bundle(kit, {0.06f, 0.0f, -0.03f}, -6);
}

void Guitar(Kit& kit) {
  const float half_depth = 0.13f;
  // The body: two bouts turned to face -z, a sound hole and a bridge on the top.
  kit.With(Turn(-90, {1, 0, 0}), [&] {
    // Turned, local z is the guitar's y and local +y its front (-z).
    kit.Prism({0, 0, -0.30f}, 0.40f, 0.40f, -half_depth, half_depth, 14, kOwnColour);
    kit.Prism({0, 0, 0.12f}, 0.30f, 0.30f, -half_depth, half_depth, 14, kOwnColour);
    kit.Prism({0, 0, -0.36f}, 0.10f, 0.10f, half_depth, half_depth + 0.012f, 10, kBlack);
  });
  kit.Box({0, -0.56f, -half_depth - 0.015f}, {0.16f, 0.035f, 0.015f}, kWood);
  // The neck, the frets' board and the head with its pegs.
  kit.Box({0, 0.66f, 0}, {0.065f, 0.34f, 0.06f}, kWood);
  kit.Box({0, 0.62f, -0.07f}, {0.055f, 0.30f, 0.012f}, kBlack);
  kit.Box({0, 1.08f, 0}, {0.10f, 0.10f, 0.05f}, kMuchDarker);
  for (const float y : {1.03f, 1.13f})
    for (const float x : {-0.13f, 0.13f}) kit.Box({x, y, 0}, {0.03f, 0.02f, 0.02f}, kSteel);
}

void Book(Kit& kit) {
  const glm::vec3 half{0.42f, 0.62f, 0.17f};
  const float cover = 0.03f;
  // Covers front and back, the spine at -x, the block of pages inside.
  kit.Box({0, 0, -half.z + cover / 2}, {half.x, half.y, cover / 2}, kOwnColour);
  kit.Box({0, 0, half.z - cover / 2}, {half.x, half.y, cover / 2}, kOwnColour);
  kit.Box({-half.x + cover / 2, 0, 0}, {cover / 2, half.y, half.z}, kDarker);
  kit.Box({0.01f, 0, 0}, {half.x - 0.03f, half.y - 0.03f, half.z - cover}, kPaper);
  // A title plate and two bands across the spine.
  kit.Box({0.02f, 0.34f, -half.z - 0.006f}, {0.26f, 0.09f, 0.006f}, kLighter);
  for (const float y : {-0.45f, 0.45f})
    kit.Box({-half.x - 0.004f, y, 0}, {0.01f, 0.03f, half.z}, kLighter);
}

void Dumbbell(Kit& kit) {
  // Built along y, then laid along x.
  kit.With(Turn(90, {0, 0, 1}), [&] {
    kit.Prism({0, 0, 0}, 0.085f, 0.085f, -0.30f, 0.30f, 10, kDarker);
    for (const float side : {-1.0f, 1.0f}) {
      kit.Prism({0, 0, 0}, 0.40f, 0.40f, side * 0.30f, side * 0.40f, 12, kOwnColour);
      kit.Prism({0, 0, 0}, 0.31f, 0.31f, side * 0.40f, side * 0.48f, 12, kOwnColour);
      kit.Prism({0, 0, 0}, 0.10f, 0.10f, side * 0.48f, side * 0.55f, 10, kSteel);
    }
  });
}

// ---- small kinds ---------------------------------------------------------------------------

void Coin(Kit& kit) {
  const int sides = 20;
  kit.Tube({0, 0, 0}, 0.40f, 0.5f, -1, 1, sides, kLighter);
  kit.Prism({0, 0, 0}, 0.40f, 0.40f, -0.6f, 0.6f, sides, kOwnColour);
  kit.Prism({0, 0, 0}, 0.20f, 0.20f, -0.85f, 0.85f, 10, kLighter);
}

void TopHat(Kit& kit) {
  kit.Prism({0, 0, 0}, 0.78f, 0.78f, -1.0f, -0.8f, 16, kOwnColour);
  kit.Prism({0, 0, 0}, 0.47f, 0.50f, -0.8f, -0.35f, 16, kMuchDarker);
  kit.Prism({0, 0, 0}, 0.46f, 0.50f, -0.35f, 1.0f, 16, kOwnColour);
}

void Headband(Kit& kit) {
  kit.Tube({0, 0, 0}, 0.36f, 0.46f, -2.5f, 2.5f, 16, kOwnColour);
  kit.Tube({0, 0, 0}, 0.365f, 0.47f, 0.9f, 1.7f, 16, kStripe);
}

void Microphone(Kit& kit) {
  kit.Prism({0, 0, 0}, 0.30f, 0.50f, -1.2f, 0.9f, 8, kBlack);
  kit.Prism({0, 0, 0}, 0.56f, 0.56f, 0.9f, 1.1f, 8, kSteel);
  // The handle is scaled thin and long (0.08 x 0.2 x 0.08): the grille is drawn squat so it
  // shows round.
  kit.Ball({0, 1.25f, 0}, {0.8f, 0.32f, 0.8f}, 10, 6, kSteel, false);
}

void HeadGlasses(Kit& kit) {
  kit.Ball({0, 0, 0}, glm::vec3(0.5f), 24, 16, kOwnColour, true);
  const float front = 0.52f, y = 0.06f;
  for (const float z : {-0.19f, 0.19f}) {
    kit.Torus({front, y, z}, 0.14f, 0.028f, 12, 4, kBlack);
    kit.Box({front - 0.005f, y, z}, {0.004f, 0.12f, 0.12f}, kGlass);
    // The arm back to the ear.
    kit.Box({0.26f, y + 0.05f, z * 1.85f}, {0.26f, 0.02f, 0.02f}, kBlack);
  }
  kit.Box({front, y + 0.04f, 0}, {0.02f, 0.02f, 0.06f}, kBlack);
}

// ---- fitting -------------------------------------------------------------------------------

using Builder = void (*)(Kit&);

// Builds `build` turned by `turn`, then scaled and moved so it fills the box lo..hi exactly.
MeshData Fitted(Builder build, const glm::mat4& turn, glm::vec3 lo, glm::vec3 hi) {
  Kit probe;
  probe.Place = turn;
  build(probe);
  glm::vec3 min(1e9f), max(-1e9f);
  for (const MeshVertex& v : probe.Mesh.Vertices) {
    min = glm::min(min, v.Position);
    max = glm::max(max, v.Position);
  }
  const glm::vec3 scale = (hi - lo) / glm::max(max - min, glm::vec3(1e-6f));
  Kit kit;
  kit.Place = glm::translate(glm::mat4(1), lo) * glm::scale(glm::mat4(1), scale) *
              glm::translate(glm::mat4(1), -min) * turn;
  build(kit);
  return std::move(kit.Mesh);
}

MeshData Built(Builder build, const glm::mat4& place = glm::mat4(1)) {
  Kit kit;
  kit.Place = place;
  build(kit);
  return std::move(kit.Mesh);
}

// Props a third larger than the unit box they replace, raised so they still stand on what
// the box stood on; the centre stays inside the prop.
const glm::mat4 kStanding =
    glm::translate(glm::mat4(1), {0, 0.25f, 0}) * glm::scale(glm::mat4(1), glm::vec3(1.35f));
const glm::mat4 kLying = glm::scale(glm::mat4(1), glm::vec3(1.35f));

}  // namespace

MeshData BuildKitMesh(MeshKind kind) {
  const glm::vec3 unit_lo(-0.5f), unit_hi(0.5f);
  switch (kind) {
    case MeshKind::Coin:
      return Built(Coin);
    case MeshKind::Banknotes:
      return Built(Banknotes, kStanding);
    case MeshKind::Guitar:
      return Built(Guitar, kStanding);
    case MeshKind::GuitarSide:
      return Fitted(Guitar, Turn(-90, {0, 1, 0}), unit_lo, unit_hi);
    case MeshKind::Book:
      return Built(Book, kStanding);
    case MeshKind::BookSide:
      return Fitted(Book, Turn(-90, {0, 1, 0}), unit_lo, unit_hi);
    case MeshKind::Dumbbell:
      return Built(Dumbbell, kLying);
    case MeshKind::DumbbellBar:
      return Fitted(Dumbbell, Turn(90, {0, 0, 1}), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f});
    case MeshKind::TopHat:
      return Built(TopHat);
    case MeshKind::Headband:
      return Built(Headband);
    case MeshKind::Microphone:
      return Built(Microphone);
    case MeshKind::HeadGlasses:
      return Built(HeadGlasses);
    default:
      break;
  }
  return BuildPrimitiveMesh(MeshKind::Box);
}

}  // namespace engine
