// Draws the scene's mesh renderers through a camera: one directional light and an ambient
// term on per-vertex normals, the camera's sky gradient and fog, a soft disc under every
// blob shadow, and bodies that would come between the camera and what it follows (or crowd
// its near field) faded. Opaque meshes first, then the shadows, then faded bodies and
// see-through meshes far to near. Only the drawing changes: nothing in the world is moved.
// A material's main texture and its second texture, mixed by its blend, tint the colour.
// Needs a current OpenGL 3.3 core (or ES 3.0) context for its whole life.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/texture.h"
#include "platform/window/gpu_textures.h"

namespace engine {

class Camera;
class Material;
struct MeshData;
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
    const GpuMesh* Mesh = nullptr;
    glm::mat4 Model{1};
    glm::vec4 Colour{1};
    float Depth = 0;
    unsigned GlTexture = 0, GlBlendTexture = 0;  // 0: untextured
    float Blend = 0;
    glm::vec4 TextureTransform{1, 1, 0, 0};  // scale, offset
  };
  // Where the camera is and what it follows, for fading bodies in its way.
  struct View {
    glm::mat4 Matrix{1};
    glm::vec3 Eye{0};
    bool HasSubject = false;
    glm::vec3 Subject{0};  // the followed object's chest
    float SubjectDepth = 0;
  };

  // `pose` places the object's subtree as its animator's state shows it (bob, fall, cheer);
  // `fade` is the alpha of the body the subtree belongs to.
  void Collect(const SceneObject& object, const glm::mat4& pose, float fade);
  void CollectParticles(const SceneObject& object, const glm::mat4& pose);
  // A blob shadow's disc, and the fade of the body it marks.
  float CollectShadow(const SceneObject& object, float fade);
  float BodyFade(glm::vec3 feet) const;
  void SetTextures(const Material& material, DrawItem& item);
  void DrawItems(const std::vector<DrawItem>& items, const glm::mat4& view_projection);
  void DrawSky(const Camera& camera, const glm::mat4& view_projection);
  void Upload(GpuMesh& mesh, const MeshData& data);

  std::vector<GpuMesh> Meshes;
  GpuMesh ShadowDisc;
  unsigned Program = 0, SkyProgram = 0, EmptyVao = 0;
  int MvpLocation = -1, NormalLocation = -1, ColourLocation = -1, LightLocation = -1;
  int ModelLocation = -1, EyeLocation = -1, FogColourLocation = -1, FogLocation = -1;
  int ShadowLocation = -1;
  int TextureBlendLocation = -1, TextureTransformLocation = -1;
  GpuTextures Textures;
  Texture White{1, 1};  // the missing one of two textures
  int SkyInverseLocation = -1, SkyEyeLocation = -1, SkyZenithLocation = -1, SkyHorizonLocation = -1;
  View Current;
  std::vector<DrawItem> Opaque;
  std::vector<DrawItem> Shadows;
  std::vector<DrawItem> Faded;
  std::vector<DrawItem> Transparent;
  size_t Drawn = 0;
};

}  // namespace engine
