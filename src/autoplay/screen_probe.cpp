/*
 * Finds where on screen a press would land on a given collider. WorldToScreen projects a point
 * through the main camera and rejects what falls off the screen or behind the camera;
 * FindPressPoint tries the collider's centre that way, then a grid of samples over its projected
 * bounds. Each candidate goes through PressReaches, which requires that no UI is hit there and
 * that the press ray hits this very collider.
 */
#include "autoplay/screen_probe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>

#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_service.h"

namespace entourage {

namespace {

// Samples across the collider's outline on screen, after its centre: a 5 x 5 grid inside
// 80% of the outline, centre-most first.
constexpr int kSamplesPerSide = 5;
constexpr float kOutlineShare = 0.8f;

glm::vec2 ScreenSize() {
  const engine::Screen& screen = engine::Screen::Get();
  return {static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())};
}

bool OnScreen(glm::vec2 p, glm::vec2 size) {
  return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

// Whether a press at `point` would reach `collider`, resolved as the engine resolves it.
bool PressReaches(engine::World& world, const engine::Camera& camera, glm::vec2 point,
                  const engine::Collider& collider) {
  const glm::vec2 size = ScreenSize();
  if (!OnScreen(point, size)) return false;
  // UI is asked first, since an element over the point would take the press before the world does.
  if (const engine::UiService* ui = world.GetService<engine::UiService>(); ui && ui->Raycast(point))
    return false;
  engine::PhysicsWorld* physics = world.GetService<engine::PhysicsWorld>();
  if (!physics) return false;
  const engine::ViewRay ray = camera.ScreenPointToRay(point, size.x, size.y);
  const engine::ColliderPress& press = physics->GetPress();
  // Takes distance and mask from the press settings, so another collider hit in front makes the
  // point fail just as it would for a real press.
  const auto hit = physics->Raycast(ray.Origin, ray.Direction, press.MaxDistance, press.Mask, true);
  return hit && hit->HitCollider == &collider;
}

}  // namespace

std::optional<glm::vec2> WorldToScreen(engine::World& world, glm::vec3 point) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return std::nullopt;
  const glm::vec2 size = ScreenSize();
  const glm::vec3 screen = camera->WorldToScreenPoint(point, size.x, size.y);
  // Written as a negation so that a NaN depth is refused as well as one behind the camera.
  if (!(screen.z > 0) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return std::nullopt;
  const glm::vec2 p(screen.x, screen.y);
  if (!OnScreen(p, size)) return std::nullopt;
  return p;
}

std::optional<glm::vec2> FindPressPoint(engine::World& world, const engine::Collider& collider) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return std::nullopt;
  const engine::WorldShape shape = collider.ComputeWorldShape();
  const glm::vec3 centre = (shape.Min + shape.Max) * 0.5f;
  if (const auto p = WorldToScreen(world, centre); p && PressReaches(world, *camera, *p, collider))
    return p;

  // The outline: the screen bounds of the volume's corners.
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  int seen = 0;
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner pick the sides: 5 is binary 101, so Max.x, Min.y and Max.z.
    const glm::vec3 c{corner & 1 ? shape.Max.x : shape.Min.x,
                      corner & 2 ? shape.Max.y : shape.Min.y,
                      corner & 4 ? shape.Max.z : shape.Min.z};
    const glm::vec2 size = ScreenSize();
    const glm::vec3 s = camera->WorldToScreenPoint(c, size.x, size.y);
    // Corners behind the camera are left out, so the outline may rest on fewer than eight.
    if (!(s.z > 0) || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
    lo = glm::min(lo, glm::vec2(s));
    hi = glm::max(hi, glm::vec2(s));
    ++seen;
  }
  if (seen == 0) return std::nullopt;
  const glm::vec2 mid = (lo + hi) * 0.5f;
  const glm::vec2 half = (hi - lo) * 0.5f * kOutlineShare;
  std::array<glm::vec2, kSamplesPerSide * kSamplesPerSide> samples;
  size_t n = 0;
  for (int iy = 0; iy < kSamplesPerSide; ++iy)
    for (int ix = 0; ix < kSamplesPerSide; ++ix) {
      // Maps 0 to 4 onto -1, -0.5, 0, 0.5 and 1; for an outline 100 wide the samples lie on the
      // middle and 20 and 40 either side of it.
      const glm::vec2 t(static_cast<float>(ix) / (kSamplesPerSide - 1) * 2 - 1,
                        static_cast<float>(iy) / (kSamplesPerSide - 1) * 2 - 1);
      samples[n++] = mid + t * half;
    }
  // Samples equally far from the middle keep their row order, so the same view gives the same
  // point.
  std::stable_sort(samples.begin(), samples.end(), [mid](glm::vec2 a, glm::vec2 b) {
    const glm::vec2 da = a - mid, db = b - mid;
    return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
  });
  for (const glm::vec2& p : samples)
    if (PressReaches(world, *camera, p, collider)) return p;
  return std::nullopt;
}

}  // namespace entourage
