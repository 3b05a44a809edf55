/*
 * Adds polylines and a full-screen post-processing pass to an already drawn frame using raw
 * OpenGL. Draw gathers both object trees through CollectLines, which appends to one shared vertex
 * array and records a Strip range per line, then uploads the array once and draws each range.
 * PostProcess runs afterwards, so the lines are distorted and blurred with the rest of the
 * picture. It reads from a copy of the frame that EnsureCopy keeps at the right size.
 */
#include "platform/window/effects_painter.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/polyline_renderer.h"
#include "platform/render/post_process_stack.h"
#include "platform/window/shader_program.h"

namespace engine {
namespace {

// Locations 0 and 1 must match the attribute setup in the constructor. aU is the fraction of the
// line's length, 0 at the start and 1 at the end.
constexpr const char* kLineVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aU;
uniform mat4 uMvp;
out float vU;
void main() {
  vU = aU;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// With uTiling.x at 4 and no offset, the line shows four repeats, each half at full colour and
// half at 45%. uTiling.z slides the pattern along the line.
constexpr const char* kLineFragment = R"(in float vU;
uniform vec4 uColor;
uniform vec4 uTiling;
uniform int uStriped;
out vec4 oColor;
void main() {
  float shade = 1.0;
  if (uStriped != 0) shade = fract(vU * uTiling.x + uTiling.z) < 0.5 ? 1.0 : 0.45;
  oColor = vec4(uColor.rgb * shade, uColor.a);
}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle larger
// than the screen, which needs no vertex buffer and has no seam across the picture.
constexpr const char* kPostVertex = R"(out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Lens distortion first (a radial remap about the centre: positive bulges, negative pinches),
// then a blur over a disc whose radius grows with the amount.
constexpr const char* kPostFragment = R"(in vec2 vUv;
uniform sampler2D uScene;
uniform float uBlur;
uniform float uDistortion;
uniform vec2 uTexel;
out vec4 oColor;
vec2 Distort(vec2 uv) {
  vec2 c = uv - 0.5;
  float r2 = dot(c, c);
  return 0.5 + c * (1.0 - uDistortion * 0.9 * r2) / (1.0 - uDistortion * 0.9 * 0.25);
}
void main() {
  vec2 uv = Distort(vUv);
  float radius = uBlur * 14.0;
  vec4 sum = vec4(0.0);
  float weight = 0.0;
  for (int x = -6; x <= 6; ++x) {
    for (int y = -6; y <= 6; ++y) {
      vec2 o = vec2(x, y) / 6.0;
      if (dot(o, o) > 1.0) continue;
      float w = 1.0 - 0.5 * dot(o, o);
      sum += texture(uScene, clamp(uv + o * radius * uTexel, vec2(0.0), vec2(1.0))) * w;
      weight += w;
    }
  }
  vec4 colour = sum / weight;
  if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) colour = vec4(0.0, 0.0, 0.0, 1.0);
  oColor = vec4(colour.rgb, 1.0);
}
)";

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// If either program fails to build, its handle stays 0, IsReady is false and Draw returns early.
// The buffers are made regardless, and the destructor frees them.
EffectsPainter::EffectsPainter() {
  LineProgram = BuildShaderProgram(kLineVertex, kLineFragment, "EffectsPainter");
  PostProgram = BuildShaderProgram(kPostVertex, kPostFragment, "EffectsPainter");
  if (LineProgram) {
    LineMvp = glGetUniformLocation(LineProgram, "uMvp");
    LineColour = glGetUniformLocation(LineProgram, "uColor");
    LineTiling = glGetUniformLocation(LineProgram, "uTiling");
    LineStriped = glGetUniformLocation(LineProgram, "uStriped");
  }
  if (PostProgram) {
    PostScene = glGetUniformLocation(PostProgram, "uScene");
    PostBlur = glGetUniformLocation(PostProgram, "uBlur");
    PostDistortion = glGetUniformLocation(PostProgram, "uDistortion");
    PostTexel = glGetUniformLocation(PostProgram, "uTexel");
  }
  glGenVertexArrays(1, &LineVao);
  glGenBuffers(1, &LineVbo);
  glBindVertexArray(LineVao);
  glBindBuffer(GL_ARRAY_BUFFER, LineVbo);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call, so LineVbo has to be bound first.
  // Stride and offsets follow Vertex: three position floats, then U at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  // This one stays empty because the post-processing triangle has no attributes, but a core
  // context still requires a bound vertex array to draw.
  glGenVertexArrays(1, &QuadVao);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

EffectsPainter::~EffectsPainter() {
  if (LineVao) glDeleteVertexArrays(1, &LineVao);
  if (QuadVao) glDeleteVertexArrays(1, &QuadVao);
  if (LineVbo) glDeleteBuffers(1, &LineVbo);
  if (CopyFbo) glDeleteFramebuffers(1, &CopyFbo);
  if (CopyTexture) glDeleteTextures(1, &CopyTexture);
  if (LineProgram) glDeleteProgram(LineProgram);
  if (PostProgram) glDeleteProgram(PostProgram);
}

void EffectsPainter::CollectLines(const SceneObject& object, const Camera& camera) {
  // An inactive object ends the walk here, which leaves out its whole subtree.
  if (!object.IsActiveInHierarchy()) return;
  const glm::vec3 eye = camera.GetSceneObject().GetPosition();
  for (const auto& component : object.GetComponents()) {
    const auto* line = dynamic_cast<const PolylineRenderer*>(component.get());
    if (!line || line->IsDestroyQueued() || !line->IsActiveAndEnabled()) continue;
    const auto points = line->GetPositions();
    if (points.size() < 2) continue;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    // Points that all coincide give a total of 0, which would be a division by zero for u below.
    // The negated test also rejects NaN.
    if (!(total > 0) || !std::isfinite(total)) continue;
    Strip strip;
    // The start is taken before any vertex of this line is pushed; Count is worked out from it
    // afterwards.
    strip.First = Vertices.size();
    const glm::vec4 colour = glm::clamp(line->GetDrawColor(), glm::vec4(0), glm::vec4(1));
    std::copy(glm::value_ptr(colour), glm::value_ptr(colour) + 4, strip.Colour);
    // Without a material the Strip defaults stay: no stripes, scale 1 and offset 0.
    if (const Material* material = line->GetActiveMaterial()) {
      strip.Striped = !material->TextureName.empty();
      const glm::vec2 s = material->GetTextureScale(), o = material->GetTextureOffset();
      strip.Tiling[0] = s.x;
      strip.Tiling[1] = s.y;
      strip.Tiling[2] = o.x;
      strip.Tiling[3] = o.y;
    }
    float along = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (i > 0) along += glm::length(points[i] - points[i - 1]);
      // The direction runs from the previous point to the next one, which evens out the strip at a
      // bend. The two ends use their single neighbour.
      const glm::vec3 ahead =
          points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
      const glm::vec3 to_eye = eye - points[i];
      // The cross product is at right angles to both the line and the view direction, so the strip
      // turns its flat side to the camera.
      glm::vec3 side = glm::cross(ahead, to_eye);
      const float len = glm::length(side);
      // A line pointing straight at the eye, or neighbours that coincide, give no usable side, so
      // the x axis stands in rather than dividing by almost zero.
      side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
      const float u = along / total;
      // Going from width 0.2 to 0.1, halfway along gives a width of 0.15, so each edge lies 0.075
      // from the point.
      const float half = 0.5f * (line->StartWidth + (line->EndWidth - line->StartWidth) * u);
      const glm::vec3 a = points[i] + side * half, b = points[i] - side * half;
      // Both edges of a point are dropped together, which keeps the left and right vertices of the
      // strip alternating.
      if (!Finite(a) || !Finite(b)) continue;
      Vertices.push_back({a.x, a.y, a.z, u});
      Vertices.push_back({b.x, b.y, b.z, u});
    }
    strip.Count = Vertices.size() - strip.First;
    // Two points make four vertices, the least that forms a full segment. Vertices of a rejected
    // line stay in the array but no Strip refers to them.
    if (strip.Count >= 4) Strips.push_back(strip);
  }
  for (size_t i = 0; i < object.GetChildCount(); ++i) CollectLines(*object.GetChild(i), camera);
}

bool EffectsPainter::EnsureCopy(int width, int height) {
  // The copy is kept from frame to frame and rebuilt only when the size changes.
  if (CopyFbo && width == CopyWidth && height == CopyHeight) return true;
  if (CopyFbo) glDeleteFramebuffers(1, &CopyFbo);
  if (CopyTexture) glDeleteTextures(1, &CopyTexture);
  glGenTextures(1, &CopyTexture);
  glBindTexture(GL_TEXTURE_2D, CopyTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level, and OpenGL's default minifying filter expects mipmaps, without
  // which the texture would be incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &CopyFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, CopyFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, CopyTexture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!complete) {
    Log::Error("EffectsPainter: the post-processing copy is incomplete");
    return false;
  }
  CopyWidth = width;
  CopyHeight = height;
  return true;
}

// The frame is first copied to CopyTexture, because a shader cannot reliably sample the image it
// is drawing into. The result then overwrites the original frame.
void EffectsPainter::PostProcess(float blur, float distortion, int width, int height,
                                 unsigned frame_buffer) {
  if (!EnsureCopy(width, height)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_buffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, CopyFbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer);
  // With depth testing or blending left on, the triangle could be hidden or mixed with the old
  // picture instead of replacing it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(PostProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, CopyTexture);
  glUniform1i(PostScene, 0);
  glUniform1f(PostBlur, blur);
  // Points half a picture from the centre keep their place whatever the amount. At -0.5 the
  // corners look up positions outside the copy, and the shader paints those black.
  glUniform1f(PostDistortion, distortion);
  // The texel size turns the blur radius from pixels into texture coordinates: blur 0.5 gives 7
  // pixels, or 0.005 across a frame 1400 wide.
  glUniform2f(PostTexel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glBindVertexArray(QuadVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  PostProcessed = true;
}

void EffectsPainter::Draw(World& world, const Camera& camera, int width, int height,
                          unsigned frame_buffer) {
  // Both results are reset before the early return, so a skipped frame does not report the
  // previous frame's numbers.
  DrawnLines = 0;
  PostProcessed = false;
  // Rejecting an empty frame also protects the aspect ratio and the texel size from a division by
  // zero.
  if (!IsReady() || width <= 0 || height <= 0) return;
  // Clearing keeps the allocated memory, so later frames can refill the arrays without growing
  // them again.
  Vertices.clear();
  Strips.clear();
  CollectLines(world.GetSceneRoot(), camera);
  CollectLines(world.GetPersistentRoot(), camera);
  if (!Strips.empty()) {
    const glm::mat4 mvp =
        camera.GetProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
        camera.GetViewMatrix();
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer);
    glUseProgram(LineProgram);
    glUniformMatrix4fv(LineMvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(LineVao);
    glBindBuffer(GL_ARRAY_BUFFER, LineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(Vertex)),
                 Vertices.data(), GL_STREAM_DRAW);
    // The winding of a strip depends on how it lies towards the camera, so with culling on some
    // lines could vanish.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Strip& s : Strips) {
      glUniform4fv(LineColour, 1, s.Colour);
      glUniform4fv(LineTiling, 1, s.Tiling);
      glUniform1i(LineStriped, s.Striped ? 1 : 0);
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(s.First), static_cast<GLsizei>(s.Count));
    }
    // Blending and depth testing are left off after the lines, and so is face culling; code
    // drawing later must set what it needs.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    DrawnLines = Strips.size();
  }
  if (const PostProcessStack* stack = camera.GetSceneObject().GetComponent<PostProcessStack>()) {
    const float blur = stack->GetEffectiveBlur(), distortion = stack->GetEffectiveLensDistortion();
    // Distortion is compared with zero rather than tested as positive because negative amounts are
    // valid too.
    if (blur > 0 || distortion != 0) PostProcess(blur, distortion, width, height, frame_buffer);
  }
  // Bound again here because EnsureCopy leaves the copy's frame buffer bound when it fails, and
  // with no lines and no effect nothing above binds the target.
  glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer);
}

}  // namespace engine
