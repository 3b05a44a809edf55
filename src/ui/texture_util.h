// Picture helpers: a representative colour of a picture (the mean, the most frequent exact
// colour, or the centre of the largest group of similar colours), per cell of a grid too, and
// bilinear rescaling; and two components that ease an image's fill or alpha along a shaping
// curve (CImageLerp) and cross-fade or pulse a material (CTextureSwap).
//
// Colours are RGBA floats in 0..1. An empty picture or a grid with no whole cell gives
// neutral results (transparent black averages, no cells) instead of dividing by zero.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class Image;
class Renderer;
class Texture;
}  // namespace engine

namespace entourage {

class CColorGroup {
 public:
  CColorGroup() = default;
  explicit CColorGroup(glm::vec4 color) : AverageColor(color), Count(1), Colors{color} {}
  void AddColor(glm::vec4 color);
  void SetAverageColor();

  glm::vec4 AverageColor{0, 0, 0, 0};
  int Count = 0;
  std::vector<glm::vec4> Colors;
};

ENGINE_ENUM(EColorAveragingMethod, Average, Dominant, Accurate)

class CTextureUtil {
 public:
  static std::vector<glm::vec4> GetGridColors(const engine::Texture& texture, glm::ivec2 grid_size,
                                              EColorAveragingMethod averaging);
  static glm::vec4 GetAverageColor(const engine::Texture& texture);
  static glm::vec4 GetAverageColor(std::span<const glm::vec4> pixels, int width, int height);
  static std::unique_ptr<engine::Texture> ScaleTexture(const engine::Texture& source,
                                                       glm::ivec2 new_size);
  static glm::vec4 GetResizedColor(const engine::Texture& texture);
  static glm::vec4 GetDominantColor(const engine::Texture& texture, float alpha_treshold);
  static glm::vec4 GetDominantColor(std::span<const glm::vec4> pixels, float alpha_treshold);
  static glm::vec4 GetAccurateColor(const engine::Texture& texture, float alpha_treshold,
                                    float tolerance);
  static glm::vec4 GetAccurateColor(std::span<const glm::vec4> pixels, float alpha_treshold,
                                    float tolerance);
  static bool IsSimilar(glm::vec4 a, glm::vec4 b) { return GetDistanceRGB(a, b) < 0.1f; }
  static float GetDistanceRGB(glm::vec4 a, glm::vec4 b);
};

// A shaping curve from (0, 0) to (1, 1) with the given end slopes (cubic Hermite); the
// default flat ends give 3t^2 - 2t^3.
struct CShapingCurve {
  static constexpr std::string_view kTypeName = "CShapingCurve";
  float StartSlope = 0;
  float EndSlope = 0;
  void Describe(engine::Fields& f);
  float Evaluate(float t) const;
};

class CImageLerp : public engine::Component {
  ENGINE_TYPE(CImageLerp)
 public:
  CShapingCurve Curve;
  engine::Ref<engine::Image> m_Image;
  float Speed = 1;
  std::vector<engine::UiBinding> CallMethods;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;

  void SetSpeed(float speed) { Speed = speed; }
  void SetFillAmount(float value);
  void SetColorAlpha(float value);
  void LerpFillAmount(float value);
  void LerpColorAlpha(float value);
  void StopLerpFillAmount();
  void StopLerpColorAlpha();

 private:
  engine::Routine Lerp(bool fill, float to);
  engine::RoutineHandle LerpAlphaRoutine = 0;
  engine::RoutineHandle LerpFillRoutine = 0;
};

// Cross-fades a renderer's material to another texture (fade out, swap, fade in, each half
// 1 / (2 x LerpSpeed) s), or pulses its alpha between Min and Max.
//
// With BlendTextures the swap mixes instead of fading through transparent: the material's
// second texture is SwapTexture and its blend rises from 0 to 1 over 1 / LerpSpeed s while the
// colour goes from the current one to SwapColor; at the end SwapTexture becomes the main
// texture and the blend is 0 again. With m_Image set (and no renderer) the same runs on a
// canvas image: its sprite, blend sprite and colour.
class CTextureSwap : public engine::Component {
  ENGINE_TYPE(CTextureSwap)
 public:
  engine::Ref<engine::Renderer> m_Material;  // the renderer whose material changes
  engine::Ref<engine::Image> m_Image;        // or the image, when there is no renderer
  bool BlendTextures = false;
  bool UseName = false;
  std::string TextureName;
  std::string ColorName;
  std::string SwapTexture;  // the texture's name
  glm::vec4 SwapColor{1, 1, 1, 1};
  float LerpSpeed = -1;
  float Min = 0;
  float Max = 1;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;

  void SetTexture();
  void ApplySwapTexture();
  void SetColor(glm::vec4 col);
  glm::vec4 GetColor() const;
  void StartSinAlpha();
  const std::string& GetAppliedTexture() const { return Applied; }
  // The second texture's share during a blending swap (0 otherwise).
  float GetBlend() const;

 private:
  engine::Routine CrossFade();
  engine::Routine BlendFade();
  void SetBlend(float blend);
  engine::Routine SinAlpha();
  std::string Applied;
};

}  // namespace entourage
