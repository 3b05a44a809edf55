// The window's drawing of polylines and of the main camera's post-processing, after the
// world's meshes and before the canvas. Polylines are camera-facing strips, depth-tested
// against the world, their width running from the start to the end width; a line whose
// material names a texture shows it as stripes along its length, tiled and scrolled by the
// material's texture scale and offset. The post-processing pass runs only while the main
// camera's stack has an effect switched on with an amount: a lens distortion that bulges
// (or pinches) the picture about its centre, then a blur that softens it.
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class SceneObject;
class World;

class EffectsPainter {
 public:
  EffectsPainter();
  ~EffectsPainter();
  EffectsPainter(const EffectsPainter&) = delete;
  EffectsPainter& operator=(const EffectsPainter&) = delete;

  bool IsReady() const { return LineProgram != 0 && PostProgram != 0; }
  // Draws into `frame_buffer` (bound on return), whose size is width x height.
  void Draw(World& world, const Camera& camera, int width, int height, unsigned frame_buffer);
  size_t GetDrawnLineCount() const { return DrawnLines; }
  bool GetPostProcessed() const { return PostProcessed; }

 private:
  struct Vertex {
    float X, Y, Z, U;
  };
  void CollectLines(const SceneObject& object, const Camera& camera);
  void PostProcess(float blur, float distortion, int width, int height, unsigned frame_buffer);
  bool EnsureCopy(int width, int height);

  unsigned LineProgram = 0, PostProgram = 0;
  int LineMvp = -1, LineColour = -1, LineTiling = -1, LineStriped = -1;
  int PostScene = -1, PostBlur = -1, PostDistortion = -1, PostTexel = -1;
  unsigned LineVao = 0, LineVbo = 0, QuadVao = 0;
  unsigned CopyFbo = 0, CopyTexture = 0;
  int CopyWidth = 0, CopyHeight = 0;
  struct Strip {
    size_t First = 0, Count = 0;
    float Colour[4] = {1, 1, 1, 1};
    float Tiling[4] = {1, 1, 0, 0};  // scale x, y, offset x, y
    bool Striped = false;
  };
  std::vector<Vertex> Vertices;
  std::vector<Strip> Strips;
  size_t DrawnLines = 0;
  bool PostProcessed = false;
};

}  // namespace engine
