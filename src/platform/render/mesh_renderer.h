// Draws one primitive mesh (see primitive_mesh.h) with the object's transform.
#pragma once

#include "platform/render/primitive_mesh.h"
#include "platform/render/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
  ENGINE_TYPE(MeshRenderer)
 public:
  MeshKind Mesh = MeshKind::Box;

  void Describe(Fields& f) override {
    f("Mesh", Mesh);
    Renderer::Describe(f);
  }
};

}  // namespace engine
