/*
 * Draws the meshes, particles and blob shadows of a world with OpenGL. Draw first stores the view
 * in Current, which the collecting methods read for depth and fading, then walks both object trees
 * and sorts what it finds into opaque, shadow, faded and transparent lists. The sky goes down
 * first and the lists follow in that order, since the blended ones need what lies behind them
 * already in the frame. Meshes and programs are built once in the constructor, so construction,
 * drawing and destruction all need the GL context current.
 */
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
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig_service.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/ui_particles.h"
#include "platform/window/gl_api.h"
#include "platform/window/shader_program.h"

namespace engine {
namespace {

// The attribute locations must match those set in Upload. vLocal and vLocalNormal stay in body
// space so that a texture sticks to the body as it moves, while vFromEye is a world-space offset
// whose length drives the fog.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPaint;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vPaint;
out vec3 vFromEye;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
  vNormal = uNormal * aNormal;
  vLocal = aPosition;
  vLocalNormal = aNormal;
  vPaint = aPaint;
  vFromEye = (uModel * vec4(aPosition, 1.0)).xyz - uEye;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Shadows are unlit: their paint's alpha is the disc's falloff from centre to rim.
constexpr const char* kFragmentShader = R"(
in vec3 vNormal;
in vec4 vPaint;
in vec3 vFromEye;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform vec4 uColor;
uniform vec3 uLight;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShadow;
uniform sampler2D uTexture;
uniform sampler2D uBlendTexture;
uniform vec4 uTextureBlend;      // x: textured (0 or 1), y: the second texture's share
uniform vec4 uTextureTransform;  // xy: scale, zw: offset
out vec4 oColor;
// Meshes carry no texture coordinates: each face takes the two body axes across it, 0..1
// over the unit body, then the material's tiling.
vec2 FaceUv() {
  vec3 n = abs(vLocalNormal);
  vec2 p = (n.x > n.y && n.x > n.z) ? vLocal.zy : ((n.y > n.z) ? vLocal.xz : vLocal.xy);
  return (p + 0.5) * uTextureTransform.xy + uTextureTransform.zw;
}
void main() {
  float fog = clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0);
  if (uShadow > 0.5) {
    oColor = vec4(uColor.rgb, uColor.a * vPaint.a * (1.0 - fog));
    return;
  }
  vec4 tint = uColor;
  if (uTextureBlend.x > 0.5) {
    vec2 uv = FaceUv();
    tint *= mix(texture(uTexture, uv), texture(uBlendTexture, uv), uTextureBlend.y);
  }
  vec3 base = mix(tint.rgb, vPaint.rgb, vPaint.a);
  float lambert = max(dot(normalize(vNormal), uLight), 0.0);
  oColor = vec4(mix(base * (0.45 + 0.55 * lambert), uFogColor, fog), tint.a);
}
)";

// The sky behind everything: each pixel's view ray, from the horizon colour at eye level up
// to the clear colour overhead.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = p * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane and divided by w to get its world ray. At or below
// eye level the colour is the pure horizon; at ray.y 0.225 the mix is half, and from 0.45, about
// 27 degrees up, it is the pure zenith.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - uEye);
  oColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 0.45, ray.y)), 1.0);
}
)";

// Towards the light: above, a little to the left and behind a camera that looks along +z,
// so faces turned to the player are lit.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.4f, 1.0f, -0.6f));

// The shadows' colour, a cool dark that reads as shade on the bright floors.
const glm::vec3 kShadowColour(0.05f, 0.06f, 0.12f);
// Lifted off the floor it lies on, so the floor never shows through it.
constexpr float kShadowLift = 0.05f;

// Bodies nearer the camera than kNearHidden (along its view) are not drawn; they come in by
// kNearClear. A body between the camera and what it follows, at least kSubjectMargin nearer,
// fades to kInTheWayAlpha within kInTheWayRadius of the line of sight to the followed chest.
constexpr float kNearHidden = 3.5f;
constexpr float kNearClear = 7.5f;
constexpr float kSubjectMargin = 1.5f;
constexpr float kInTheWayRadius = 1.3f;
constexpr float kInTheWayAlpha = 0.3f;
// Added to an object's origin, which is thus taken to be at its feet. The followed subject and the
// bodies tested against it both use it, so the line of sight is compared at like heights.
constexpr float kChestHeight = 1.0f;

// How far a fully dissolved body has shrunk; it is not drawn at all by then.
constexpr float kDissolveShrink = 0.5f;

// Only the text is lowered, so the word must already be lower case. It matches anywhere inside:
// "Falling" contains "fall".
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
  // The groups are tested in order and the first match wins, so a state named "RunFall" lies flat
  // and does not bob.
  const std::string_view state = hint.State;
  const float phase = hint.Phase * 6.2831853f;
  glm::mat4 local(1);
  if (Contains(state, "fall") || Contains(state, "lie") || Contains(state, "slip")) {
    // The rotation acts first and brings the up axis almost onto the object's own -z; the drop of
    // 0.6 then lowers the tipped body.
    local = glm::translate(local, glm::vec3(0, -0.6f, 0)) *
            glm::rotate(glm::mat4(1), glm::radians(-85.0f), glm::vec3(1, 0, 0));
  } else if (Contains(state, "cheer") || Contains(state, "dance") || Contains(state, "win") ||
             Contains(state, "jump")) {
    // The absolute sine peaks twice for each unit of Phase, so that is two hops of 0.35 with no
    // dip below the ground.
    local = glm::translate(local, glm::vec3(0, 0.35f * std::fabs(std::sin(phase)), 0));
  } else if (Contains(state, "walk") || Contains(state, "run") || Contains(state, "move")) {
    // Doubling the phase gives four bobs per unit of Phase and two full sways from side to side.
    local = glm::translate(local, glm::vec3(0, 0.08f * std::fabs(std::sin(phase * 2)), 0)) *
            glm::rotate(glm::mat4(1), 0.08f * std::sin(phase * 2), glm::vec3(0, 0, 1));
  } else {
    return glm::mat4(1);
  }
  const glm::mat4 at = object.GetLocalToWorld();
  const glm::vec3 origin(at[3]);
  const glm::quat facing = object.GetRotation();
  // Read from the right: move the object's origin to zero, undo its facing, pose it, then restore
  // facing and place. The result acts on world-space points, so Collect can put it in front of any
  // descendant's matrix and the whole subtree turns about this origin.
  return glm::translate(glm::mat4(1), origin) * glm::mat4_cast(facing) * local *
         glm::mat4_cast(glm::inverse(facing)) * glm::translate(glm::mat4(1), -origin);
}

// Besides sparing GL bad matrices, this keeps a NaN position out of DrawItem::Depth; std::sort
// needs a consistent order, which comparisons with NaN do not give.
bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// A unit disc in the xz plane whose paint alpha falls from 1 at the centre to 0 at the rim.
MeshData ShadowDiscMesh() {
  constexpr int kSlices = 24;
  constexpr float kRadii[] = {0, 0.55f, 0.8f, 1};
  constexpr float kAlpha[] = {1, 0.9f, 0.5f, 0};
  MeshData m;
  // Each ring has 25 vertices, the last repeating the first, so the index step between rings is
  // constant and the disc closes without wrapping indices.
  for (int ring = 0; ring < 4; ++ring)
    for (int s = 0; s <= kSlices; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / kSlices;
      m.Vertices.push_back({glm::vec3(std::sin(a), 0, std::cos(a)) * kRadii[ring],
                            {0, 1, 0},
                            {0, 0, 0, kAlpha[ring]}});
    }
  const std::uint32_t row = kSlices + 1;
  for (std::uint32_t ring = 0; ring < 3; ++ring)
    for (std::uint32_t s = 0; s < kSlices; ++s) {
      // Two triangles join each slice to the next ring out. For ring 1 and slice 2, a, b, c and d
      // are 27, 28, 52 and 53.
      const std::uint32_t a = ring * row + s, b = a + 1, c = a + row, d = c + 1;
      for (std::uint32_t i : {a, c, b, b, c, d}) m.Indices.push_back(i);
    }
  return m;
}

// Eases from 0 at edge0 to 1 at edge1 and is flat beyond them; the edges must differ. Smooth(3.5,
// 7.5, 4.5) has t = 0.25 and returns about 0.16.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

void WorldPainter::Upload(GpuMesh& mesh, const MeshData& data) {
  glGenVertexArrays(1, &mesh.Vao);
  glGenBuffers(1, &mesh.Vbo);
  glGenBuffers(1, &mesh.Ebo);
  glBindVertexArray(mesh.Vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.Vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
               data.Vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this element buffer and the attribute pointers below, which is why
  // DrawItems binds nothing but the Vao. It must stay bound until both are set.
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
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, Paint)));
  mesh.IndexCount = static_cast<int>(data.Indices.size());
}

WorldPainter::WorldPainter() {
  Program = BuildShaderProgram(kVertexShader, kFragmentShader, "WorldPainter");
  // Without the main program the mesh list stays empty; Draw tests Program before it collects
  // anything, so that list is never indexed.
  if (!Program) return;
  MvpLocation = glGetUniformLocation(Program, "uMvp");
  ModelLocation = glGetUniformLocation(Program, "uModel");
  NormalLocation = glGetUniformLocation(Program, "uNormal");
  EyeLocation = glGetUniformLocation(Program, "uEye");
  ColourLocation = glGetUniformLocation(Program, "uColor");
  LightLocation = glGetUniformLocation(Program, "uLight");
  FogColourLocation = glGetUniformLocation(Program, "uFogColor");
  FogLocation = glGetUniformLocation(Program, "uFog");
  ShadowLocation = glGetUniformLocation(Program, "uShadow");
  TextureBlendLocation = glGetUniformLocation(Program, "uTextureBlend");
  TextureTransformLocation = glGetUniformLocation(Program, "uTextureTransform");
  glUseProgram(Program);
  // Sampler units are stored in the program, so setting them once is enough, but it must be in use
  // at the time. Units 0 and 1 match the binds in DrawItems.
  glUniform1i(glGetUniformLocation(Program, "uTexture"), 0);
  glUniform1i(glGetUniformLocation(Program, "uBlendTexture"), 1);
  glUseProgram(0);
  White.SetPixel(0, 0, glm::vec4(1));
  White.Apply();
  SkyProgram = BuildShaderProgram(kSkyVertex, kSkyFragment, "WorldPainter sky");
  // A failed sky program is tolerated: DrawSky then does nothing and the world is drawn without
  // it.
  if (SkyProgram) {
    SkyInverseLocation = glGetUniformLocation(SkyProgram, "uInverseViewProjection");
    SkyEyeLocation = glGetUniformLocation(SkyProgram, "uEye");
    SkyZenithLocation = glGetUniformLocation(SkyProgram, "uZenith");
    SkyHorizonLocation = glGetUniformLocation(SkyProgram, "uHorizon");
  }
  // A core profile needs a vertex array bound for any draw, even the sky's, which reads no
  // attributes and works from gl_VertexID alone.
  glGenVertexArrays(1, &EmptyVao);

  const auto kinds = EnumEntries<MeshKind>();
  // Meshes is indexed by the enum's value, so MeshKind must run from 0 without gaps. It is sized
  // before any draw and not resized until destruction, because draw items hold pointers into it.
  Meshes.resize(kinds.size());
  for (const EnumEntry& kind : kinds)
    Upload(Meshes[static_cast<size_t>(kind.Value)],
           BuildPrimitiveMesh(static_cast<MeshKind>(kind.Value)));
  Upload(ShadowDisc, ShadowDiscMesh());
  glBindVertexArray(0);
}

WorldPainter::~WorldPainter() {
  // Adding the disc to the list lets one loop free every mesh.
  Meshes.push_back(ShadowDisc);
  for (GpuMesh& mesh : Meshes) {
    if (mesh.Vao) glDeleteVertexArrays(1, &mesh.Vao);
    if (mesh.Vbo) glDeleteBuffers(1, &mesh.Vbo);
    if (mesh.Ebo) glDeleteBuffers(1, &mesh.Ebo);
  }
  if (EmptyVao) glDeleteVertexArrays(1, &EmptyVao);
  if (SkyProgram) glDeleteProgram(SkyProgram);
  if (Program) glDeleteProgram(Program);
}

// Returns 0 for hidden to 1 for fully drawn. View-space z grows ahead of the camera here, so a
// chest behind the camera gets 0, and one 5.5 in front gets 0.5 from the near fade.
float WorldPainter::BodyFade(glm::vec3 feet) const {
  const glm::vec3 chest = feet + glm::vec3(0, kChestHeight, 0);
  const float depth = (Current.Matrix * glm::vec4(chest, 1)).z;
  float fade = Smooth(kNearHidden, kNearClear, depth);
  // The margin spares the subject and those beside it: with the subject at depth 12, only bodies
  // nearer than 10.5 are tested.
  if (Current.HasSubject && depth < Current.SubjectDepth - kSubjectMargin) {
    const glm::vec3 sight = Current.Subject - Current.Eye;
    const float length2 = glm::dot(sight, sight);
    // Finds how far along the segment from eye to subject the chest lies, clamped to its ends. An
    // eye sitting on the subject leaves no direction to divide by, so t is 0.
    const float t = length2 > 1e-6f
                        ? std::clamp(glm::dot(chest - Current.Eye, sight) / length2, 0.0f, 1.0f)
                        : 0.0f;
    const float off_line = glm::length(chest - (Current.Eye + sight * t));
    const float in_the_way =
        kInTheWayAlpha +
        (1 - kInTheWayAlpha) * Smooth(0.5f * kInTheWayRadius, kInTheWayRadius, off_line);
    // Up to 0.65 from the line the limit is 0.3, at 0.975 it is 0.65, and from 1.3 it is 1. Taking
    // the smaller value keeps a body that is both near and in the way from being dimmed twice.
    fade = std::min(fade, in_the_way);
  }
  return fade;
}

// Queues the object's shadow and returns the fade for the object and its subtree. BodyFade is
// applied only where an enabled BlobShadow is found, so scenery without one keeps the fade of its
// parent.
float WorldPainter::CollectShadow(const SceneObject& object, float fade) {
  const auto* shadow = object.GetComponent<BlobShadow>();
  if (!shadow || !shadow->IsActiveAndEnabled()) return fade;
  const glm::vec3 at(object.GetLocalToWorld()[3]);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return fade;
  fade *= BodyFade(at);
  const float radius = std::max(0.0f, shadow->Radius);
  const float opacity = std::clamp(shadow->Opacity, 0.0f, 1.0f) * fade;
  // A shadow of no size or opacity queues no disc, but the body still takes the fade worked out
  // above.
  if (radius <= 0 || opacity <= 0) return fade;
  DrawItem item;
  item.Mesh = &ShadowDisc;
  // Built from the position alone, so the disc stays level however the object is turned, and
  // without the animation pose, so a hop leaves it on the ground. Keeping the y scale at 1 leaves
  // the matrix invertible.
  item.Model =
      glm::scale(glm::translate(glm::mat4(1), at + shadow->Offset + glm::vec3(0, kShadowLift, 0)),
                 glm::vec3(radius, 1, radius));
  item.Colour = glm::vec4(kShadowColour, opacity);
  if (!Finite(item.Model)) return fade;
  item.Depth = (Current.Matrix * item.Model[3]).z;
  Shadows.push_back(item);
  return fade;
}

// Walks the tree depth first, handing pose and fade down. An inactive object ends its whole
// branch.
void WorldPainter::Collect(const SceneObject& object, const glm::mat4& parent_pose, float fade) {
  if (!object.IsActiveInHierarchy()) return;
  glm::mat4 pose = parent_pose;
  // PoseFor works from unposed world transforms, so the object's own pose must act first and the
  // ancestors' pose after it, hence the order of the product.
  if (auto* animator = object.GetComponent<Animator>(); animator && animator->IsActiveAndEnabled())
    pose = parent_pose * PoseFor(object, animator->GetPoseHint());
  fade = CollectShadow(object, fade);
  // A fully faded object drops its children and particles too, not just its own renderers.
  if (fade <= 0) return;
  CollectParticles(object, pose);
  for (const auto& component : object.GetComponents()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(component.get());
    if (!r || r->IsDestroyQueued() || !r->IsActiveAndEnabled()) continue;
    const float dissolve = r->GetDissolve();
    if (dissolve >= 1) continue;
    DrawItem item;
    // The mesh value is clamped to the list, so an out-of-range one picks the first or last mesh
    // and does not read past the end.
    item.Mesh = &Meshes[static_cast<size_t>(
        std::clamp(static_cast<int>(r->Mesh), 0, static_cast<int>(Meshes.size()) - 1))];
    item.Model = pose * object.GetLocalToWorld();
    // The scale is on the right, so the body shrinks about its own origin: a dissolve of 0.5
    // leaves it at 0.75 of its size.
    if (dissolve > 0)
      item.Model = glm::scale(item.Model, glm::vec3(1 - kDissolveShrink * dissolve));
    item.Colour = glm::clamp(r->GetDrawColor(), glm::vec4(0), glm::vec4(1));
    if (const Material* m = r->GetActiveMaterial()) SetTextures(*m, item);
    // Read before the fade is applied. A colour that is itself see-through goes to Transparent,
    // which writes no depth, while a solid body that is only faded goes to Faded, which does.
    const bool see_through = item.Colour.a < 1;
    item.Colour.a *= fade;
    if (!Finite(item.Model) || item.Colour.a <= 0) continue;
    // Depth is that of the body's origin, so sorting is per body and not per triangle.
    item.Depth = (Current.Matrix * item.Model[3]).z;
    (see_through ? Transparent : item.Colour.a < 1 ? Faded : Opaque).push_back(item);
  }
  for (size_t i = 0; i < object.GetChildCount(); ++i) Collect(*object.GetChild(i), pose, fade);
}

// Particles are drawn as small lit spheres in their start colour, shrinking as they age.
void WorldPainter::CollectParticles(const SceneObject& object, const glm::mat4& pose) {
  if (object.GetComponent<UiParticles>()) return;  // on a canvas: the canvas painter's
  for (const auto& component : object.GetComponents()) {
    const auto* effect = dynamic_cast<const ParticleEffect*>(component.get());
    if (!effect || effect->IsDestroyQueued() || !effect->IsActiveAndEnabled()) continue;
    // Local particles move with the object. The others already hold world positions, so only the
    // animation pose is applied to them.
    const glm::mat4 space = effect->SimulationSpace == EParticleSimulationSpace::Local
                                ? pose * object.GetLocalToWorld()
                                : pose;
    for (const Particle& p : effect->LiveParticles()) {
      // A particle without a positive start lifetime counts as fresh, which also avoids dividing
      // by zero.
      const float life =
          p.StartLifetime > 0 ? std::clamp(p.RemainingLifetime / p.StartLifetime, 0.0f, 1.0f) : 1;
      // Size falls to 0.4 of the start and not to nothing: a start size of 0.5 at half life gives
      // 0.35.
      const float size = p.StartSize * (0.4f + 0.6f * life);
      if (size <= 0) continue;
      DrawItem item;
      item.Mesh = &Meshes[static_cast<size_t>(MeshKind::Sphere)];
      // Only the position goes through the space matrix, so the object's scale spreads the
      // particles without enlarging them.
      item.Model =
          glm::scale(glm::translate(glm::mat4(1), glm::vec3(space * glm::vec4(p.Position, 1))),
                     glm::vec3(size));
      item.Colour = glm::clamp(p.StartColor, glm::vec4(0), glm::vec4(1));
      if (!Finite(item.Model) || item.Colour.a <= 0) continue;
      item.Depth = (Current.Matrix * item.Model[3]).z;
      (item.Colour.a < 1 ? Transparent : Opaque).push_back(item);
    }
  }
}

// A material's two textures and their mix; a missing slot reads as white.
void WorldPainter::SetTextures(const Material& material, DrawItem& item) {
  const Texture* main = material.ResolveMainTexture();
  const Texture* blend = material.ResolveBlendTexture();
  // With neither texture the item keeps no GlTexture, and DrawItems turns texturing off for it.
  if (!main && !blend) return;
  item.GlTexture = Textures.Get(main ? main : &White);
  item.GlBlendTexture = Textures.Get(blend ? blend : &White);
  // Data may hold any number: outside 0..1 is clamped, not a number is none of the second.
  const float share = material.GetTextureBlend();
  item.Blend = blend && share > 0 ? std::min(share, 1.0f) : 0.0f;
  // Packed as scale in xy and offset in zw, as FaceUv in the fragment shader reads it.
  item.TextureTransform = {material.GetTextureScale(), material.GetTextureOffset()};
}

// Draws in list order, so blended lists must arrive sorted. The caller sets the program, depth and
// blend state and the per-frame uniforms; only what differs between items is set here.
void WorldPainter::DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
  for (const DrawItem& item : items) {
    const glm::mat3 linear(item.Model);
    // A body squashed flat on some axis has no normal matrix; it is drawn unlit instead.
    const glm::mat3 normal =
        std::fabs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : glm::mat3(0);
    const glm::mat4 mvp = view_projection * item.Model;
    glUniformMatrix4fv(MvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(ModelLocation, 1, GL_FALSE, glm::value_ptr(item.Model));
    glUniformMatrix3fv(NormalLocation, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(ColourLocation, 1, glm::value_ptr(item.Colour));
    glUniform4f(TextureBlendLocation, item.GlTexture ? 1.0f : 0.0f, item.Blend, 0, 0);
    glUniform4fv(TextureTransformLocation, 1, glm::value_ptr(item.TextureTransform));
    // Untextured items leave the old bindings in place, which is harmless to them because
    // uTextureBlend.x is 0 and the shader skips sampling. Unit 0 is bound last so that it stays
    // the active one.
    if (item.GlTexture) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, item.GlBlendTexture);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, item.GlTexture);
    }
    glBindVertexArray(item.Mesh->Vao);
    glDrawElements(GL_TRIANGLES, item.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr);
  }
}

void WorldPainter::DrawSky(const Camera& camera, const glm::mat4& view_projection) {
  if (!SkyProgram || !camera.HasSkyGradient()) return;
  const glm::mat4 inverse = glm::inverse(view_projection);
  // A view-projection that cannot be inverted yields no usable rays, so the sky is skipped.
  if (!Finite(inverse)) return;
  glUseProgram(SkyProgram);
  glUniformMatrix4fv(SkyInverseLocation, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(SkyEyeLocation, 1, glm::value_ptr(Current.Eye));
  const glm::vec3 zenith(camera.ClearColor), horizon(camera.HorizonColor);
  glUniform3fv(SkyZenithLocation, 1, glm::value_ptr(zenith));
  glUniform3fv(SkyHorizonLocation, 1, glm::value_ptr(horizon));
  // The sky neither tests nor writes depth, so everything drawn later covers it whatever its
  // distance.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBindVertexArray(EmptyVao);
  // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
  // screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void WorldPainter::Draw(World& world, const Camera& camera, int width, int height) {
  // Reset before the early return, so a frame that could not be drawn reports zero.
  Drawn = 0;
  if (!Program || width <= 0 || height <= 0) return;
  // Starting from a fresh View stops last frame's subject from fading bodies once nothing is
  // followed.
  Current = View{};
  Current.Matrix = camera.GetViewMatrix();
  // The view matrix takes the eye to the origin, so the translation of its inverse is the eye's
  // world position.
  Current.Eye = glm::vec3(glm::inverse(Current.Matrix)[3]);
  const glm::mat4 view_projection =
      camera.GetProjectionMatrix(static_cast<float>(width) / height) * Current.Matrix;
  if (const auto* rig = world.GetService<CameraRigService>()) {
    if (const VirtualCamera* live = rig->GetLiveCamera()) {
      // The follow target is preferred; the look-at target serves only when there is none.
      const SceneObject* subject = live->GetFollow() ? live->GetFollow() : live->GetLookAt();
      if (subject) {
        Current.Subject = glm::vec3(subject->GetLocalToWorld()[3]) + glm::vec3(0, kChestHeight, 0);
        Current.SubjectDepth = (Current.Matrix * glm::vec4(Current.Subject, 1)).z;
        // With a subject whose depth is not finite, BodyFade falls back to the near fade alone.
        Current.HasSubject = std::isfinite(Current.SubjectDepth);
      }
    }
  }
  Opaque.clear();
  Shadows.clear();
  Faded.clear();
  Transparent.clear();
  Collect(world.GetSceneRoot(), glm::mat4(1), 1);
  Collect(world.GetPersistentRoot(), glm::mat4(1), 1);
  // Blending mixes with what is already in the frame, so farther bodies go first. Opaque bodies
  // need no sorting because the depth test settles them.
  const auto far_first = [](const DrawItem& a, const DrawItem& b) { return a.Depth > b.Depth; };
  std::sort(Faded.begin(), Faded.end(), far_first);
  std::sort(Transparent.begin(), Transparent.end(), far_first);

  DrawSky(camera, view_projection);
  // Must follow DrawSky, which may leave its own program in use; the uniforms below go to
  // whichever program is current.
  glUseProgram(Program);
  glUniform3fv(LightLocation, 1, glm::value_ptr(kLightDirection));
  glUniform3fv(EyeLocation, 1, glm::value_ptr(Current.Eye));
  const glm::vec3 fog_colour(camera.GetFogColor());
  glUniform3fv(FogColourLocation, 1, glm::value_ptr(fog_colour));
  // Without fog it starts beyond anything drawn.
  const glm::vec2 fog = camera.HasFog()
                            ? glm::vec2(camera.FogStart, 1 / (camera.FogEnd - camera.FogStart))
                            : glm::vec2(1e30f, 0);
  // Holds the start and the inverse of the range: fog from 20 to 60 gives (20, 0.025), so a point
  // 40 away is half fogged.
  glUniform2fv(FogLocation, 1, glm::value_ptr(fog));
  glUniform1f(ShadowLocation, 0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawItems(Opaque, view_projection);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Shadows are tested against the opaque depth but write none, so overlapping discs blend and do
  // not cut each other out.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A negative offset draws the discs slightly nearer in depth, which along with kShadowLift stops
  // them flickering against the floor.
  glPolygonOffset(-1, -2);
  glUniform1f(ShadowLocation, 1);
  DrawItems(Shadows, view_projection);
  glUniform1f(ShadowLocation, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthFunc(GL_LESS);
  // A faded body keeps its own depth, so its far side does not show through its near side.
  glDepthMask(GL_TRUE);
  // Drawn after the shadows, so a floor's shadows remain visible through a faded body.
  DrawItems(Faded, view_projection);
  // Transparent items still hide behind solid and faded bodies, but without depth writes one of
  // them cannot block another.
  glDepthMask(GL_FALSE);
  DrawItems(Transparent, view_projection);
  // Depth writes are turned back on because the mask also governs glClear; left off, a later clear
  // would not reset the depth buffer.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // Unbinding the vertex array keeps later element buffer binds from altering the last mesh drawn.
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  // Particles share these lists and are counted; shadow discs are not.
  Drawn = Opaque.size() + Faded.size() + Transparent.size();
}

}  // namespace engine
