// Draws the scene's mesh renderers through a camera with flat lighting: one directional
// light and an ambient term, opaque meshes first, then see-through ones far to near. A
// material's main texture and its second texture, mixed by its blend, tint the colour.
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/texture.h"
#include "platform/window/gpu_textures.h"

namespace engine {

class Camera;
class Material;
class SceneObject;
class World;

class WorldPainter {
 public:
  WorldPainter();  // compiles the shader and uploads the primitive meshes
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  bool IsReady() const { return Program != 0; }
  // Draws into the bound framebuffer, whose size is width x height pixels.
  void Draw(World& world, const Camera& camera, int width, int height);
  // Renderers drawn by the last Draw.
  size_t GetDrawnCount() const { return Drawn; }

 private:
  struct GpuMesh {
    unsigned Vao = 0, Vbo = 0, Ebo = 0;
    int IndexCount = 0;
  };
  struct DrawItem {
    int Mesh = 0;
    glm::mat4 Model{1};
    glm::vec4 Colour{1};
    float Depth = 0;
    unsigned GlTexture = 0, GlBlendTexture = 0;  // 0: untextured
    float Blend = 0;
    glm::vec4 TextureTransform{1, 1, 0, 0};  // scale, offset
  };

  // `pose` places the object's subtree as its animator's state shows it (bob, fall, cheer).
  void Collect(const SceneObject& object, const glm::mat4& view, const glm::mat4& pose);
  void CollectParticles(const SceneObject& object, const glm::mat4& view, const glm::mat4& pose);
  void SetTextures(const Material& material, DrawItem& item);
  void DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view_projection);

  std::array<GpuMesh, 5> Meshes{};
  unsigned Program = 0;
  int MvpLocation = -1, NormalLocation = -1, ColourLocation = -1, LightLocation = -1;
  int TextureBlendLocation = -1, TextureTransformLocation = -1;
  GpuTextures Textures;
  Texture White{1, 1};  // the missing one of two textures
  std::vector<DrawItem> Opaque;
  std::vector<DrawItem> Transparent;
  size_t Drawn = 0;
};

}  // namespace engine
