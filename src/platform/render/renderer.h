// What every drawn component shares: a colour, an optional shared material, and the
// per-renderer material instance that property changes go to.
//
// The colour a player sees is the material's main colour: the instance's once one exists,
// else the shared material's, else the renderer's own Color (its built-in material). The
// float "_Dissolve" (0 whole .. 1 gone) fades and shrinks the drawing; at 1 nothing is drawn.
#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/render/material.h"

namespace engine {

class Renderer : public Component {
  ENGINE_TYPE(Renderer)
 public:
  static constexpr std::string_view kDissolve = "_Dissolve";

  glm::vec4 Color{1, 1, 1, 1};
  Ref<Material> SharedMaterial;  // "Material" in data

  void Describe(Fields& f) override;

  Material* GetSharedMaterial() const { return SharedMaterial.Get(); }
  // Replaces the shared material and drops this renderer's instance.
  void SetSharedMaterial(Material* material);
  // This renderer's own material, copied from the shared one (or from Color) on first use.
  Material& GetMaterial();
  bool HasMaterialInstance() const { return Instance != nullptr; }
  // The material that decides the look now: the instance, else the shared one; null for neither.
  const Material* GetActiveMaterial() const;

  // Property changes go to the instance; reads fall back to the shared material.
  void SetFloat(std::string_view name, float value) { GetMaterial().SetFloat(name, value); }
  float GetFloat(std::string_view name, float fallback = 0) const;
  void SetMainColor(glm::vec4 colour) { GetMaterial().SetColor(colour); }
  glm::vec4 GetMainColor() const;

  // What the front end draws: 0..1 dissolve, and the main colour with the dissolve's fade.
  float GetDissolve() const;
  glm::vec4 GetDrawColor() const;

 private:
  std::unique_ptr<Material> Instance;
};

}  // namespace engine
