// A material: the main colour, named float and colour properties ("_Dissolve"), and textures
// with a scale and offset. Materials are data assets (content/assets/<name>.json,
// "type": "Material"), shared by every renderer that names them; a renderer that changes a
// property works on its own instance (Renderer::GetMaterial), so the shared asset and the
// other renderers keep their look.
//   {"type": "Material", "Color": "#FF8800", "Floats": [{"Name": "_Dissolve", "Value": 0}],
//    "Colors": [{"Name": "_EmissionColor", "Value": "#000000"}], "TextureName": "Stripes",
//    "TextureScale": [1, 1], "TextureOffset": [0, 0], "BlendTextureName": "Checker",
//    "TextureBlend": 0}
// TextureScale tiles the texture (2 repeats it twice across each face), TextureOffset shifts
// it. A second texture, BlendTextureName, is mixed over the main one by TextureBlend: 0 shows
// the main texture only, 1 the second only; both take the same scale and offset. Texture names
// are looked up in the texture library (platform/render/texture_library.h); a texture set at
// run time (SetMainTexture, SetTexture(kBlendTexture, ...)) wins over the name.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/fields.h"
#include "platform/render/texture.h"

namespace engine {

struct MaterialFloat {
  static constexpr std::string_view kTypeName = "MaterialFloat";
  std::string Name;
  float Value = 0;
  void Describe(Fields& f) {
    f("Name", Name);
    f("Value", Value);
  }
};

struct MaterialColor {
  static constexpr std::string_view kTypeName = "MaterialColor";
  std::string Name;
  glm::vec4 Value{1, 1, 1, 1};
  void Describe(Fields& f) {
    f("Name", Name);
    f("Value", Value);
  }
};

class Material final : public DataAsset {
  ENGINE_TYPE(Material)
 public:
  // The names the main colour and main texture answer to among the named properties.
  static constexpr std::string_view kMainColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr std::string_view kBlendTexture = "_BlendTex";

  glm::vec4 Color{1, 1, 1, 1};
  std::vector<MaterialFloat> Floats;
  std::vector<MaterialColor> Colors;
  std::string TextureName;  // the main texture's name in data; empty for none
  glm::vec2 TextureScale{1, 1};
  glm::vec2 TextureOffset{0, 0};
  std::string BlendTextureName;  // the second texture's name in data; empty for none
  float TextureBlend = 0;        // 0..1

  void Describe(Fields& f) override;

  bool HasFloat(std::string_view name) const;
  float GetFloat(std::string_view name, float fallback = 0) const;
  void SetFloat(std::string_view name, float value);

  glm::vec4 GetColor() const { return Color; }
  void SetColor(glm::vec4 colour) { Color = colour; }
  bool HasColor(std::string_view name) const;
  glm::vec4 GetColor(std::string_view name) const;  // white for an unknown name
  void SetColor(std::string_view name, glm::vec4 colour);

  // Textures made at run time; the material does not own them.
  Texture* GetMainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(Texture* texture) { SetTexture(kMainTexture, texture); }
  Texture* GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Texture* texture);

  glm::vec2 GetTextureScale() const { return TextureScale; }
  void SetTextureScale(glm::vec2 scale) { TextureScale = scale; }
  glm::vec2 GetTextureOffset() const { return TextureOffset; }
  void SetTextureOffset(glm::vec2 offset) { TextureOffset = offset; }

  float GetTextureBlend() const { return TextureBlend; }
  void SetTextureBlend(float blend);  // clamped to 0..1; not a number reads as 0
  // The texture drawn in each slot: the one set at run time, else the named one; null for none.
  Texture* ResolveMainTexture() const;
  Texture* ResolveBlendTexture() const;

  // A copy with every property, named "<name> (Instance)".
  std::unique_ptr<Material> Instantiate() const;

 private:
  std::vector<std::pair<std::string, Ref<Texture>>> Textures;
};

}  // namespace engine
