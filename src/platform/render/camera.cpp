#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

// Bad lens values (from data or a script) still give a usable projection.
struct Lens {
  float Fov, Near, Far, Size;
};

Lens SaneLens(const Camera& c) {
  Lens l{c.FieldOfView, c.NearClipPlane, c.FarClipPlane, c.OrthographicSize};
  if (!std::isfinite(l.Fov)) l.Fov = 60;
  l.Fov = std::clamp(l.Fov, 0.01f, 179.0f);
  if (!std::isfinite(l.Near) || l.Near < 1e-4f) l.Near = 1e-4f;
  if (!std::isfinite(l.Far) || l.Far < l.Near + 1e-3f) l.Far = l.Near + 1e-3f;
  if (!std::isfinite(l.Size) || std::fabs(l.Size) < 1e-6f) l.Size = 1e-6f;
  return l;
}

float SaneAspect(float aspect) { return std::isfinite(aspect) && aspect > 1e-6f ? aspect : 1.0f; }

// Pre-order walk of active objects; stops at the first tagged camera.
void FindCameras(const SceneObject& object, Camera*& tagged, Camera*& first) {
  if (!object.IsActiveInHierarchy()) return;
  for (const auto& c : object.GetComponents()) {
    // Camera is final: its exact type is the test, far cheaper than a cast that searches
    // the component's bases by name (this walk looks at every component of the scene). The
    // type's own name is compared first, so only a camera, or a namesake, has its type looked
    // at.
    static_assert(std::is_final_v<Camera>);
    const Component& component = *c;
    if (component.TypeName() != Camera::kTypeName || typeid(component) != typeid(Camera)) continue;
    auto* camera = static_cast<Camera*>(c.get());
    if (camera->IsDestroyQueued() || !camera->IsActiveAndEnabled()) continue;
    if (!first) first = camera;
    if (object.CompareTag(Camera::kMainCameraTag)) {
      tagged = camera;
      return;
    }
  }
  for (size_t i = 0; i < object.GetChildCount() && !tagged; ++i)
    FindCameras(*object.GetChild(i), tagged, first);
}

}  // namespace

void Camera::Describe(Fields& f) {
  f("FieldOfView", FieldOfView);
  f("NearClipPlane", NearClipPlane);
  f("FarClipPlane", FarClipPlane);
  f("Orthographic", Orthographic);
  f("OrthographicSize", OrthographicSize);
  f("ClearColor", ClearColor);
  f("HorizonColor", HorizonColor);
  f("FogStart", FogStart);
  f("FogEnd", FogEnd);
}

Camera* Camera::Main(World& world) {
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  FindCameras(world.GetSceneRoot(), tagged, first);
  if (!tagged) FindCameras(world.GetPersistentRoot(), tagged, first);
  return tagged ? tagged : first;
}

glm::mat4 Camera::GetViewMatrix() const {
  const SceneObject& o = GetSceneObject();
  const glm::quat r = glm::normalize(o.GetRotation());
  return glm::mat4_cast(glm::conjugate(r)) * glm::translate(glm::mat4(1), -o.GetPosition());
}

glm::mat4 Camera::GetProjectionMatrix(float aspect) const {
  const Lens l = SaneLens(*this);
  aspect = SaneAspect(aspect);
  if (Orthographic) {
    const float h = l.Size, w = l.Size * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, l.Near, l.Far);
  }
  return glm::perspectiveLH_NO(glm::radians(l.Fov), aspect, l.Near, l.Far);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world, float aspect) const {
  const glm::vec4 view = GetViewMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = GetProjectionMatrix(aspect) * view;
  // A point on the camera's plane has no projection; nudge it rather than divide by zero.
  if (std::fabs(clip.w) < 1e-7f) clip.w = clip.w < 0 ? -1e-7f : 1e-7f;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, float screen_width,
                                     float screen_height) const {
  const glm::vec3 v =
      WorldToViewportPoint(world, screen_height > 0 ? screen_width / screen_height : 1.0f);
  return {v.x * screen_width, v.y * screen_height, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen, float screen_width,
                                     float screen_height) const {
  const ViewRay ray = ScreenPointToRay(glm::vec2(screen), screen_width, screen_height);
  // The ray starts on the near plane; walk to the requested depth along the forward axis.
  const SceneObject& o = GetSceneObject();
  const glm::vec3 forward = o.GetForward();
  const float along = glm::dot(ray.Direction, forward);
  const float start_depth = glm::dot(ray.Origin - o.GetPosition(), forward);
  if (std::fabs(along) < 1e-7f) return ray.Origin;
  return ray.GetPoint((screen.z - start_depth) / along);
}

ViewRay Camera::ScreenPointToRay(glm::vec2 screen, float screen_width, float screen_height) const {
  const float w = screen_width > 0 ? screen_width : 1.0f;
  const float h = screen_height > 0 ? screen_height : 1.0f;
  const glm::mat4 inverse = glm::inverse(GetProjectionMatrix(w / h) * GetViewMatrix());
  const glm::vec2 ndc(screen.x / w * 2 - 1, screen.y / h * 2 - 1);
  glm::vec4 near_point = inverse * glm::vec4(ndc, -1, 1);
  glm::vec4 far_point = inverse * glm::vec4(ndc, 1, 1);
  near_point /= near_point.w;
  far_point /= far_point.w;
  ViewRay ray;
  ray.Origin = glm::vec3(near_point);
  const glm::vec3 d = glm::vec3(far_point) - ray.Origin;
  ray.Direction = glm::length(d) > 0 ? glm::normalize(d) : GetSceneObject().GetForward();
  return ray;
}

}  // namespace engine
