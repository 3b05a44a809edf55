#include "platform/window/world_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_particles.h"
#include "platform/window/gl_api.h"
#include "platform/window/shader_program.h"

namespace engine {
namespace {

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
  vNormal = uNormal * aNormal;
  vLocal = aPosition;
  vLocalNormal = aNormal;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform vec4 uColor;
uniform vec3 uLight;
uniform sampler2D uTexture;
uniform sampler2D uBlendTexture;
uniform vec4 uTextureBlend;      // x: textured (0 or 1), y: the second texture's share
uniform vec4 uTextureTransform;  // xy: scale, zw: offset
out vec4 oColor;
// Primitive meshes carry no texture coordinates: each face takes the two body axes across it,
// 0..1 over the unit body, then the material's tiling.
vec2 FaceUv() {
  vec3 n = abs(vLocalNormal);
  vec2 p = (n.x > n.y && n.x > n.z) ? vLocal.zy : ((n.y > n.z) ? vLocal.xz : vLocal.xy);
  return (p + 0.5) * uTextureTransform.xy + uTextureTransform.zw;
}
void main() {
  float lambert = max(dot(normalize(vNormal), uLight), 0.0);
  vec4 base = uColor;
  if (uTextureBlend.x > 0.5) {
    vec2 uv = FaceUv();
    base *= mix(texture(uTexture, uv), texture(uBlendTexture, uv), uTextureBlend.y);
  }
  oColor = vec4(base.rgb * (0.45 + 0.55 * lambert), base.a);
}
)";

// Towards the light: above, a little to the left and behind a camera that looks along +z,
// so faces turned to the player are lit.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.4f, 1.0f, -0.6f));

// How far a fully dissolved body has shrunk; it is not drawn at all by then.
constexpr float kDissolveShrink = 0.5f;

bool Contains(std::string_view text, std::string_view word) {
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && lower(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// A simple pose per animation state, so a player can read it from primitive bodies: walking
// bobs, a fall lies flat, a cheer hops. Applied about the animated object's own position.
glm::mat4 PoseFor(const SceneObject& object, const AnimatorPoseHint& hint) {
  const std::string_view state = hint.State;
  const float phase = hint.Phase * 6.2831853f;
  glm::mat4 local(1);
  if (Contains(state, "fall") || Contains(state, "lie") || Contains(state, "slip")) {
    local = glm::translate(local, glm::vec3(0, -0.6f, 0)) *
            glm::rotate(glm::mat4(1), glm::radians(-85.0f), glm::vec3(1, 0, 0));
  } else if (Contains(state, "cheer") || Contains(state, "dance") || Contains(state, "win") ||
             Contains(state, "jump")) {
    local = glm::translate(local, glm::vec3(0, 0.35f * std::fabs(std::sin(phase)), 0));
  } else if (Contains(state, "walk") || Contains(state, "run") || Contains(state, "move")) {
    local = glm::translate(local, glm::vec3(0, 0.08f * std::fabs(std::sin(phase * 2)), 0)) *
            glm::rotate(glm::mat4(1), 0.08f * std::sin(phase * 2), glm::vec3(0, 0, 1));
  } else {
    return glm::mat4(1);
  }
  const glm::mat4 at = object.GetLocalToWorld();
  const glm::vec3 origin(at[3]);
  const glm::quat facing = object.GetRotation();
  return glm::translate(glm::mat4(1), origin) * glm::mat4_cast(facing) * local *
         glm::mat4_cast(glm::inverse(facing)) * glm::translate(glm::mat4(1), -origin);
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

}  // namespace

WorldPainter::WorldPainter() {
  Program = BuildShaderProgram(kVertexShader, kFragmentShader, "WorldPainter");
  if (!Program) return;
  MvpLocation = glGetUniformLocation(Program, "uMvp");
  NormalLocation = glGetUniformLocation(Program, "uNormal");
  ColourLocation = glGetUniformLocation(Program, "uColor");
  LightLocation = glGetUniformLocation(Program, "uLight");
  TextureBlendLocation = glGetUniformLocation(Program, "uTextureBlend");
  TextureTransformLocation = glGetUniformLocation(Program, "uTextureTransform");
  glUseProgram(Program);
  glUniform1i(glGetUniformLocation(Program, "uTexture"), 0);
  glUniform1i(glGetUniformLocation(Program, "uBlendTexture"), 1);
  glUseProgram(0);
  White.SetPixel(0, 0, glm::vec4(1));
  White.Apply();

  for (const EnumEntry& kind : EnumEntries<MeshKind>()) {
    const MeshData data = BuildPrimitiveMesh(static_cast<MeshKind>(kind.Value));
    GpuMesh& mesh = Meshes[static_cast<size_t>(kind.Value)];
    glGenVertexArrays(1, &mesh.Vao);
    glGenBuffers(1, &mesh.Vbo);
    glGenBuffers(1, &mesh.Ebo);
    glBindVertexArray(mesh.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                 data.Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                 data.Indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
    mesh.IndexCount = static_cast<int>(data.Indices.size());
  }
  glBindVertexArray(0);
}

WorldPainter::~WorldPainter() {
  for (GpuMesh& mesh : Meshes) {
    if (mesh.Vao) glDeleteVertexArrays(1, &mesh.Vao);
    if (mesh.Vbo) glDeleteBuffers(1, &mesh.Vbo);
    if (mesh.Ebo) glDeleteBuffers(1, &mesh.Ebo);
  }
  if (Program) glDeleteProgram(Program);
}

void WorldPainter::Collect(const SceneObject& object, const glm::mat4& view,
                           const glm::mat4& parent_pose) {
  if (!object.IsActiveInHierarchy()) return;
  glm::mat4 pose = parent_pose;
  if (auto* animator = object.GetComponent<Animator>(); animator && animator->IsActiveAndEnabled())
    pose = parent_pose * PoseFor(object, animator->GetPoseHint());
  CollectParticles(object, view, pose);
  for (const auto& component : object.GetComponents()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(component.get());
    if (!r || r->IsDestroyQueued() || !r->IsActiveAndEnabled()) continue;
    const float dissolve = r->GetDissolve();
    if (dissolve >= 1) continue;
    DrawItem item;
    item.Mesh = std::clamp(static_cast<int>(r->Mesh), 0, static_cast<int>(Meshes.size()) - 1);
    item.Model = pose * object.GetLocalToWorld();
    if (dissolve > 0)
      item.Model = glm::scale(item.Model, glm::vec3(1 - kDissolveShrink * dissolve));
    item.Colour = glm::clamp(r->GetDrawColor(), glm::vec4(0), glm::vec4(1));
    if (!Finite(item.Model) || item.Colour.a <= 0) continue;
    if (const Material* m = r->GetActiveMaterial()) SetTextures(*m, item);
    item.Depth = (view * item.Model[3]).z;
    (item.Colour.a < 1 ? Transparent : Opaque).push_back(item);
  }
  for (size_t i = 0; i < object.GetChildCount(); ++i) Collect(*object.GetChild(i), view, pose);
}

// Particles are drawn as small lit spheres in their start colour, shrinking as they age.
void WorldPainter::CollectParticles(const SceneObject& object, const glm::mat4& view,
                                    const glm::mat4& pose) {
  if (object.GetComponent<UiParticles>()) return;  // on a canvas: the canvas painter's
  for (const auto& component : object.GetComponents()) {
    const auto* effect = dynamic_cast<const ParticleEffect*>(component.get());
    if (!effect || effect->IsDestroyQueued() || !effect->IsActiveAndEnabled()) continue;
    const glm::mat4 space = effect->SimulationSpace == EParticleSimulationSpace::Local
                                ? pose * object.GetLocalToWorld()
                                : pose;
    for (const Particle& p : effect->LiveParticles()) {
      const float life =
          p.StartLifetime > 0 ? std::clamp(p.RemainingLifetime / p.StartLifetime, 0.0f, 1.0f) : 1;
      const float size = p.StartSize * (0.4f + 0.6f * life);
      if (size <= 0) continue;
      DrawItem item;
      item.Mesh = static_cast<int>(MeshKind::Sphere);
      item.Model =
          glm::scale(glm::translate(glm::mat4(1), glm::vec3(space * glm::vec4(p.Position, 1))),
                     glm::vec3(size));
      item.Colour = glm::clamp(p.StartColor, glm::vec4(0), glm::vec4(1));
      if (!Finite(item.Model) || item.Colour.a <= 0) continue;
      item.Depth = (view * item.Model[3]).z;
      (item.Colour.a < 1 ? Transparent : Opaque).push_back(item);
    }
  }
}

// A material's two textures and their mix; a missing slot reads as white.
void WorldPainter::SetTextures(const Material& material, DrawItem& item) {
  const Texture* main = material.ResolveMainTexture();
  const Texture* blend = material.ResolveBlendTexture();
  if (!main && !blend) return;
  item.GlTexture = Textures.Get(main ? main : &White);
  item.GlBlendTexture = Textures.Get(blend ? blend : &White);
  // Data may hold any number: outside 0..1 is clamped, not a number is none of the second.
  const float share = material.GetTextureBlend();
  item.Blend = blend && share > 0 ? std::min(share, 1.0f) : 0.0f;
  item.TextureTransform = {material.GetTextureScale(), material.GetTextureOffset()};
}

void WorldPainter::DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
  for (const DrawItem& item : items) {
    const glm::mat3 linear(item.Model);
    // A body squashed flat on some axis has no normal matrix; it is drawn unlit instead.
    const glm::mat3 normal =
        std::fabs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : glm::mat3(0);
    const glm::mat4 mvp = view_projection * item.Model;
    glUniformMatrix4fv(MvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(NormalLocation, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(ColourLocation, 1, glm::value_ptr(item.Colour));
    glUniform4f(TextureBlendLocation, item.GlTexture ? 1.0f : 0.0f, item.Blend, 0, 0);
    glUniform4fv(TextureTransformLocation, 1, glm::value_ptr(item.TextureTransform));
    if (item.GlTexture) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, item.GlBlendTexture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, item.GlTexture);
    }
    const GpuMesh& mesh = Meshes[static_cast<size_t>(item.Mesh)];
    glBindVertexArray(mesh.Vao);
    glDrawElements(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr);
  }
}

void WorldPainter::Draw(World& world, const Camera& camera, int width, int height) {
  Drawn = 0;
  if (!Program || width <= 0 || height <= 0) return;
  const glm::mat4 view = camera.GetViewMatrix();
  const glm::mat4 view_projection =
      camera.GetProjectionMatrix(static_cast<float>(width) / height) * view;
  Opaque.clear();
  Transparent.clear();
  Collect(world.GetSceneRoot(), view, glm::mat4(1));
  Collect(world.GetPersistentRoot(), view, glm::mat4(1));
  std::sort(Transparent.begin(), Transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.Depth > b.Depth; });

  glUseProgram(Program);
  glUniform3fv(LightLocation, 1, glm::value_ptr(kLightDirection));
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawItems(Opaque, view_projection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(Transparent, view_projection);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  Drawn = Opaque.size() + Transparent.size();
}

}  // namespace engine
