/*
 * Decides which material gives a renderer its look and derives the drawn colour from it. Reads go
 * through GetActiveMaterial and fall back to Color or a given default; GetMaterial creates the
 * private instance, which then hides the shared material until SetSharedMaterial drops it.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"

namespace engine {

void Renderer::Describe(Fields& f) {
  f("Color", Color);
  f("Material", SharedMaterial);
}

void Renderer::SetSharedMaterial(Material* material) {
  SharedMaterial = material;
  // Destroys the instance, so a reference from GetMaterial must not be kept across this call.
  Instance.reset();
}

Material& Renderer::GetMaterial() {
  if (!Instance) {
    if (const Material* shared = SharedMaterial.Get()) {
      Instance = shared->Instantiate();
    } else {
      Instance = std::make_unique<Material>();
      Instance->SetName(GetSceneObject().GetName() + " (Instance)");
      Instance->Color = Color;
    }
  }
  return *Instance;
}

const Material* Renderer::GetActiveMaterial() const {
  if (Instance) return Instance.get();
  return SharedMaterial.Get();
}

float Renderer::GetFloat(std::string_view name, float fallback) const {
  const Material* m = GetActiveMaterial();
  return m ? m->GetFloat(name, fallback) : fallback;
}

glm::vec4 Renderer::GetMainColor() const {
  const Material* m = GetActiveMaterial();
  return m ? m->GetColor() : Color;
}

float Renderer::GetDissolve() const {
  const float d = GetFloat(kDissolve, 0);
  return std::isfinite(d) ? std::clamp(d, 0.0f, 1.0f) : 0.0f;
}

glm::vec4 Renderer::GetDrawColor() const {
  glm::vec4 c = GetMainColor();
  // Alpha 0.8 at dissolve 0.25 becomes 0.8 x 0.75 = 0.6.
  c.a *= 1.0f - GetDissolve();
  return c;
}

}  // namespace engine
