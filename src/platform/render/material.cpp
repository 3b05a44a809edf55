/*
 * Holds a material's named properties in plain lists searched from the front, so if data repeats a
 * name, the first entry is the one read and written. Setters overwrite a match or append a new
 * entry. The resolve methods join run-time textures with named ones, asking the library again on
 * each call that falls back to a name.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture_library.h"

namespace engine {

// Textures is left out, so textures set at run time are not among the described fields.
void Material::Describe(Fields& f) {
  f("Color", Color);
  f("Floats", Floats);
  f("Colors", Colors);
  f("TextureName", TextureName);
  f("TextureScale", TextureScale);
  f("TextureOffset", TextureOffset);
  f("BlendTextureName", BlendTextureName);
  f("TextureBlend", TextureBlend);
}

void Material::SetTextureBlend(float blend) {
  // NaN needs its own test because std::clamp would pass it through; 1.7 becomes 1 and -0.2
  // becomes 0.
  TextureBlend = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
}

Texture* Material::ResolveMainTexture() const {
  if (Texture* set = GetTexture(kMainTexture)) return set;
  return TextureName.empty() ? nullptr : TextureLibrary::Global().Find(TextureName);
}

Texture* Material::ResolveBlendTexture() const {
  if (Texture* set = GetTexture(kBlendTexture)) return set;
  return BlendTextureName.empty() ? nullptr : TextureLibrary::Global().Find(BlendTextureName);
}

bool Material::HasFloat(std::string_view name) const {
  return std::any_of(Floats.begin(), Floats.end(),
                     [&](const MaterialFloat& p) { return p.Name == name; });
}

float Material::GetFloat(std::string_view name, float fallback) const {
  for (const MaterialFloat& p : Floats)
    if (p.Name == name) return p.Value;
  return fallback;
}

void Material::SetFloat(std::string_view name, float value) {
  for (MaterialFloat& p : Floats) {
    if (p.Name == name) {
      p.Value = value;
      return;
    }
  }
  Floats.push_back({std::string(name), value});
}

bool Material::HasColor(std::string_view name) const {
  // The main colour lives in its own field, so it exists even when Colors is empty, and a Colors
  // entry of that name is never reached.
  if (name == kMainColor) return true;
  return std::any_of(Colors.begin(), Colors.end(),
                     [&](const MaterialColor& p) { return p.Name == name; });
}

glm::vec4 Material::GetColor(std::string_view name) const {
  if (name == kMainColor) return Color;
  for (const MaterialColor& p : Colors)
    if (p.Name == name) return p.Value;
  return glm::vec4(1);
}

void Material::SetColor(std::string_view name, glm::vec4 colour) {
  if (name == kMainColor) {
    Color = colour;
    return;
  }
  for (MaterialColor& p : Colors) {
    if (p.Name == name) {
      p.Value = colour;
      return;
    }
  }
  Colors.push_back({std::string(name), colour});
}

Texture* Material::GetTexture(std::string_view name) const {
  for (const auto& [n, t] : Textures)
    if (n == name) return t.Get();
  return nullptr;
}

void Material::SetTexture(std::string_view name, Texture* texture) {
  for (auto& [n, t] : Textures) {
    if (n == name) {
      // A null texture keeps its entry but reads as unset, so the resolve methods fall back to the
      // name.
      t = texture;
      return;
    }
  }
  Textures.emplace_back(std::string(name), Ref<Texture>(texture));
}

// Fields are copied one by one, so a new property must be added here too or instances lose it.
std::unique_ptr<Material> Material::Instantiate() const {
  auto copy = std::make_unique<Material>();
  copy->SetName(GetName() + " (Instance)");
  copy->Color = Color;
  copy->Floats = Floats;
  copy->Colors = Colors;
  copy->TextureName = TextureName;
  copy->TextureScale = TextureScale;
  copy->TextureOffset = TextureOffset;
  copy->BlendTextureName = BlendTextureName;
  copy->TextureBlend = TextureBlend;
  // Copies the references, so both materials point at the same textures.
  copy->Textures = Textures;
  return copy;
}

}  // namespace engine
