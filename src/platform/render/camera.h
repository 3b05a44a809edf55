// A camera: lens, clear colour and the projections between the world and the screen.
//
// It looks along its object's +z with +y up (the world is left-handed). Screen points are
// pixels with the origin at the bottom left, y up; their z is the depth in world units along
// the camera's forward axis, negative for points behind the camera. The main camera is the
// first active camera whose object is tagged "MainCamera", else the first active camera.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {

class World;

struct ViewRay {
  glm::vec3 Origin{0, 0, 0};
  glm::vec3 Direction{0, 0, 1};  // unit length
  glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

class Camera final : public Component {
  ENGINE_TYPE(Camera)
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  float FieldOfView = 60;  // vertical, degrees
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000;
  bool Orthographic = false;
  float OrthographicSize = 5;  // half the view's height in world units
  glm::vec4 ClearColor{0.19f, 0.30f, 0.47f, 1};
  // Depth cues for the window, nothing else reads them. With a horizon colour (alpha above 0)
  // the sky is a gradient from it at the horizon up to the clear colour. Fog blends what is
  // drawn towards the horizon colour (the clear colour without one) from FogStart to FogEnd
  // world units from the camera; no fog unless FogEnd > FogStart.
  glm::vec4 HorizonColor{0, 0, 0, 0};
  float FogStart = 0;
  float FogEnd = 0;

  void Describe(Fields& f) override;

  static Camera* Main(World& world);

  bool IsOrthographic() const { return Orthographic; }
  bool HasFog() const { return FogEnd > FogStart && FogEnd > 0; }
  bool HasSkyGradient() const { return HorizonColor.a > 0; }
  glm::vec4 GetFogColor() const { return HasSkyGradient() ? HorizonColor : ClearColor; }
  void SetFieldOfView(float degrees) { FieldOfView = degrees; }
  void SetClipPlanes(float near_plane, float far_plane) {
    NearClipPlane = near_plane;
    FarClipPlane = far_plane;
  }

  // World to camera space (+z forward); the object's scale does not count.
  glm::mat4 GetViewMatrix() const;
  // Camera space to clip space for a viewport of the given width / height, depth -1..1.
  glm::mat4 GetProjectionMatrix(float aspect) const;

  glm::vec3 WorldToScreenPoint(glm::vec3 world, float screen_width, float screen_height) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world, float aspect) const;  // x, y in 0..1
  // A screen point with z = depth in front of the camera, back to the world.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen, float screen_width, float screen_height) const;
  // From the near plane through the screen point.
  ViewRay ScreenPointToRay(glm::vec2 screen, float screen_width, float screen_height) const;
};

}  // namespace engine
