/*
 * Derives colours from pixels and animates images and materials over time. The texture overloads
 * fetch or rescale pixels and hand them to the span overloads, which do the arithmetic; the grid
 * picks one of these per cell. The animated components run as routines that write one step per
 * frame and then yield, so their state between frames lives in the routine's locals. Starting a
 * texture swap or a pulse by routine first stops the component's other routines, since they write
 * the same colour.
 */
#include "ui/texture_util.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"

namespace entourage {

// ---- colour groups ---------------------------------------------------------------------------

void CColorGroup::AddColor(glm::vec4 color) {
  // Count has to follow Colors.size(), because the average divides by Count. The mean is rebuilt
  // from all members on each call, so the cost of adding grows with the group.
  Colors.push_back(color);
  Count = static_cast<int>(Colors.size());
  SetAverageColor();
}

void CColorGroup::SetAverageColor() {
  // An empty group keeps its previous average, though the division below would have no valid
  // share.
  if (Colors.empty()) return;
  glm::vec4 sum{0, 0, 0, 0};
  const float share = 1.0f / static_cast<float>(Count);
  for (const glm::vec4& c : Colors) sum += c * share;
  AverageColor = sum;
}

// ---- picture colours -------------------------------------------------------------------------

float CTextureUtil::GetDistanceRGB(glm::vec4 a, glm::vec4 b) {
  // Alpha is left out, so two colours that differ only in opacity are at distance 0. Differences
  // of 0.3 in red and 0.4 in blue give 0.5.
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return std::sqrt(r * r + g * g + bl * bl);
}

glm::vec4 CTextureUtil::GetAverageColor(std::span<const glm::vec4> pixels, int width, int height) {
  // Widened before multiplying, since 65536 x 65536 does not fit in an int. A span shorter than
  // the picture is refused rather than read past its end; surplus pixels are ignored.
  const long long count = static_cast<long long>(width) * height;
  if (width <= 0 || height <= 0 || static_cast<long long>(pixels.size()) < count)
    return {0, 0, 0, 0};
  // Each pixel weighs the same whatever its alpha: one opaque white and one transparent black
  // pixel average to 0.5 in all four channels.
  const float share = 1.0f / static_cast<float>(count);
  glm::vec4 sum{0, 0, 0, 0};
  for (long long i = 0; i < count; ++i) sum += pixels[static_cast<size_t>(i)] * share;
  return sum;
}

glm::vec4 CTextureUtil::GetAverageColor(const engine::Texture& texture) {
  const std::vector<glm::vec4> pixels = texture.GetPixels();
  return GetAverageColor(pixels, texture.GetWidth(), texture.GetHeight());
}

// Counts exact RGBA matches, so colours that differ by the smallest step are separate entries.
// Only pixels with alpha strictly above the threshold take part; if none do, the result is opaque
// black.
glm::vec4 CTextureUtil::GetDominantColor(std::span<const glm::vec4> pixels, float alpha_treshold) {
  using Key = std::tuple<float, float, float, float>;
  std::map<Key, int> counts;
  glm::vec4 best{0, 0, 0, 1};
  int best_count = 0;
  for (const glm::vec4& p : pixels) {
    if (!(p.a > alpha_treshold)) continue;
    const int n = ++counts[Key{p.r, p.g, p.b, p.a}];
    // For the sequence A, B, B, A the result is B: it reaches 2 first, and A's later 2 is not
    // greater.
    if (n > best_count) {  // the first colour to reach a count keeps a tie
      best_count = n;
      best = p;
    }
  }
  return best;
}

glm::vec4 CTextureUtil::GetDominantColor(const engine::Texture& texture, float alpha_treshold) {
  const std::vector<glm::vec4> pixels = texture.GetPixels();
  return GetDominantColor(pixels, alpha_treshold);
}

glm::vec4 CTextureUtil::GetAccurateColor(std::span<const glm::vec4> pixels, float alpha_treshold,
                                         float tolerance) {
  std::vector<CColorGroup> groups;
  for (const glm::vec4& p : pixels) {
    if (!(p.a > alpha_treshold)) continue;
    int nearest = -1;
    // Starting at the tolerance makes it an exclusive limit. A tolerance of 0 therefore gives each
    // pixel its own group, even for equal colours.
    float nearest_distance = tolerance;
    for (size_t i = 0; i < groups.size(); ++i) {
      const float d = GetDistanceRGB(groups[i].AverageColor, p);
      if (d < nearest_distance) {
        nearest_distance = d;
        nearest = static_cast<int>(i);
      }
    }
    if (nearest >= 0)
      groups[static_cast<size_t>(nearest)].AddColor(p);
    else
      groups.emplace_back(p);
  }
  // The pointer stays valid because groups no longer grows from here on.
  const CColorGroup* biggest = nullptr;
  for (const CColorGroup& g : groups)
    if (!biggest || g.Count >= biggest->Count) biggest = &g;  // a later group wins a tie
  return biggest ? biggest->AverageColor : glm::vec4(0, 0, 0, 1);
}

glm::vec4 CTextureUtil::GetAccurateColor(const engine::Texture& texture, float alpha_treshold,
                                         float tolerance) {
  // Each pixel is compared with every group so far, so the pixel count is capped at 256 x 256. One
  // side over the limit is enough to resample both: 1024 x 128 also becomes 256 x 256, which
  // changes the proportions but not the kind of colours compared.
  if (texture.GetWidth() > 256 || texture.GetHeight() > 256) {
    const std::unique_ptr<engine::Texture> small = ScaleTexture(texture, {256, 256});
    return GetAccurateColor(small->GetPixels(), alpha_treshold, tolerance);
  }
  return GetAccurateColor(texture.GetPixels(), alpha_treshold, tolerance);
}

std::unique_ptr<engine::Texture> CTextureUtil::ScaleTexture(const engine::Texture& source,
                                                            glm::ivec2 new_size) {
  // A size below 1 becomes 1, which also keeps the divisions below from dividing by zero.
  const int w = std::max(new_size.x, 1), h = std::max(new_size.y, 1);
  auto scaled = std::make_unique<engine::Texture>(w, h);
  // Sampling starts at 0 and stops short of 1: a width of 4 reads at 0, 0.25, 0.5 and 0.75.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      scaled->SetPixel(x, y,
                       source.GetPixelBilinear(static_cast<float>(x) / static_cast<float>(w),
                                               static_cast<float>(y) / static_cast<float>(h)));
  scaled->Apply();
  return scaled;
}

glm::vec4 CTextureUtil::GetResizedColor(const engine::Texture& texture) {
  // Averages 256 bilinear samples instead of all pixels, so on a large picture the result is an
  // estimate.
  return GetAverageColor(*ScaleTexture(texture, {16, 16}));
}

std::vector<glm::vec4> CTextureUtil::GetGridColors(const engine::Texture& texture,
                                                   glm::ivec2 grid_size,
                                                   EColorAveragingMethod averaging) {
  if (grid_size.x <= 0 || grid_size.y <= 0) {
    engine::Log::Error("CTextureUtil: a grid of " + std::to_string(grid_size.x) + " x " +
                       std::to_string(grid_size.y) + " cells has no cell");
    return {};
  }
  // Integer division drops the remainder: 100 pixels in 3 columns give cells of 33, and the last
  // pixel column belongs to no cell.
  const int cell_w = texture.GetWidth() / grid_size.x;
  const int cell_h = texture.GetHeight() / grid_size.y;
  std::vector<glm::vec4> colors(static_cast<size_t>(grid_size.x) * grid_size.y, glm::vec4(0));
  // Unlike a grid without cells, which returns an empty vector, this one returns the full number
  // of cells, all zero, so indexing by cell still works.
  if (cell_w <= 0 || cell_h <= 0) {
    engine::Log::Error("CTextureUtil: the grid is finer than the picture; its cells are empty");
    return colors;
  }
  for (int i = 0; i < grid_size.y; ++i)
    for (int j = 0; j < grid_size.x; ++j) {
      const std::vector<glm::vec4> block =
          texture.GetPixels(j * cell_w, i * cell_h, cell_w, cell_h);
      glm::vec4 c{0};
      switch (averaging) {
        case EColorAveragingMethod::Average:
          c = GetAverageColor(block, cell_w, cell_h);
          break;
        case EColorAveragingMethod::Dominant:
          // A cell with no pixel above alpha 0.1 comes out opaque black here and in the Accurate
          // case, whereas Average would give its faint or transparent mean.
          c = GetDominantColor(block, 0.1f);
          break;
        case EColorAveragingMethod::Accurate:
          c = GetAccurateColor(block, 0.1f, 0.1f);
          break;
      }
      // Cells are stored row by row: with 4 columns, column 1 of row 2 is at index 9.
      colors[static_cast<size_t>(i) * grid_size.x + j] = c;
    }
  return colors;
}

// ---- image lerp --------------------------------------------------------------------------------

void CShapingCurve::Describe(engine::Fields& f) {
  f("StartSlope", StartSlope);
  f("EndSlope", EndSlope);
}

// The input is clamped but the output is not. Flat ends give 0.5 at t = 0.5; a StartSlope of 6
// adds 0.125 * 6 and gives 1.25, past the target. Slopes of 1 and 1 give a straight line. Both
// slope terms vanish at 0 and 1, so the ends hold for any slopes.
float CShapingCurve::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const float t2 = t * t, t3 = t2 * t;
  return (t3 - 2 * t2 + t) * StartSlope + (-2 * t3 + 3 * t2) + (t3 - t2) * EndSlope;
}

void CImageLerp::Describe(engine::Fields& f) {
  f("Curve", Curve);
  f("m_Image", m_Image);
  f("Speed", Speed);
  f("CallMethods", CallMethods);
}

void CImageLerp::Operations(engine::OpTable& ops) {
  ops("LerpFillAmount", &CImageLerp::LerpFillAmount, {"value"});
  ops("LerpColorAlpha", &CImageLerp::LerpColorAlpha, {"value"});
  ops("SetFillAmount", &CImageLerp::SetFillAmount, {"value"});
  ops("SetColorAlpha", &CImageLerp::SetColorAlpha, {"value"});
  ops("SetSpeed", &CImageLerp::SetSpeed, {"speed"});
  ops("StopLerpFillAmount", &CImageLerp::StopLerpFillAmount);
  ops("StopLerpColorAlpha", &CImageLerp::StopLerpColorAlpha);
}

void CImageLerp::OnCreate() {
  if (!m_Image) m_Image = GetComponent<engine::Image>();
}

void CImageLerp::SetFillAmount(float value) {
  if (engine::Image* image = m_Image.Get()) image->SetFillAmount(value);
}

void CImageLerp::SetColorAlpha(float value) {
  if (engine::Image* image = m_Image.Get()) {
    glm::vec4 c = image->GetColor();
    c.a = value;
    image->SetColor(c);
  }
}

// A Speed of 0 or less sets the value at once and does not invoke CallMethods, which only a
// completed ease does.
void CImageLerp::LerpFillAmount(float value) {
  if (Speed > 0)
    LerpFillRoutine = StartRoutine(Lerp(true, value));
  else
    SetFillAmount(value);
}

void CImageLerp::LerpColorAlpha(float value) {
  if (Speed > 0)
    LerpAlphaRoutine = StartRoutine(Lerp(false, value));
  else
    SetColorAlpha(value);
}

void CImageLerp::StopLerpFillAmount() {
  // Handle 0 stands for no routine. Stopping leaves the fill where the last step put it and skips
  // CallMethods.
  if (LerpFillRoutine != 0) StopRoutine(LerpFillRoutine);
  LerpFillRoutine = 0;
}

void CImageLerp::StopLerpColorAlpha() {
  if (LerpAlphaRoutine != 0) StopRoutine(LerpAlphaRoutine);
  LerpAlphaRoutine = 0;
}

engine::Routine CImageLerp::Lerp(bool fill, float to) {
  engine::Image* image = m_Image.Get();
  if (!image) co_return;
  // The start value is read once, so the ease runs from what the image shows when the routine
  // begins. The raw pointer is not used after a yield; the setters resolve m_Image again at each
  // step.
  const float from = fill ? image->GetFillAmount() : image->GetColor().a;
  float t = 0;
  while (true) {
    if (t >= 1) break;
    // The ease takes 1 / Speed seconds, so Speed 2 means half a second. Speed is read every frame,
    // so SetSpeed() also affects an ease under way. The cap at 1 makes the last step land on the
    // target.
    t = std::min(t + static_cast<float>(GetWorld().GetTime().GetDeltaTime()) * Speed, 1.0f);
    const float value = from + (to - from) * Curve.Evaluate(t);
    if (fill)
      SetFillAmount(value);
    else
      SetColorAlpha(value);
    co_await engine::NextFrame();
  }
  // Reached one frame after the final value was written, because the loop yields before it tests t
  // again.
  engine::InvokeBindings(CallMethods, *this, "CallMethods");
}

// ---- texture swap ----------------------------------------------------------------------------

void CTextureSwap::Describe(engine::Fields& f) {
  f("m_Material", m_Material);
  f("m_Image", m_Image);
  f("BlendTextures", BlendTextures);
  f("UseName", UseName);
  f("TextureName", TextureName);
  f("ColorName", ColorName);
  f("SwapTexture", SwapTexture);
  f("SwapColor", SwapColor);
  f("LerpSpeed", LerpSpeed);
  f("Min", Min);
  f("Max", Max);
}

void CTextureSwap::Operations(engine::OpTable& ops) {
  ops("SetTexture", &CTextureSwap::SetTexture);
  ops("StartSinAlpha", &CTextureSwap::StartSinAlpha);
}

void CTextureSwap::OnCreate() {
  // Only the renderer is looked up here; an image has to be assigned. A renderer takes precedence
  // over the image throughout this class.
  if (!m_Material) m_Material = GetComponent<engine::Renderer>();
}

void CTextureSwap::ApplySwapTexture() {
  engine::Renderer* renderer = m_Material.Get();
  if (!renderer) {
    if (engine::Image* image = m_Image.Get()) {
      image->SetSprite(SwapTexture);
      Applied = SwapTexture;
    }
    return;
  }
  // The material names its main texture in data; a named property keeps its name here.
  if (!UseName) renderer->GetMaterial().TextureName = SwapTexture;
  Applied = SwapTexture;
}

void CTextureSwap::SetColor(glm::vec4 col) {
  engine::Renderer* renderer = m_Material.Get();
  if (!renderer) {
    if (engine::Image* image = m_Image.Get()) image->SetColor(col);
    return;
  }
  if (UseName)
    renderer->GetMaterial().SetColor(ColorName, col);
  else
    renderer->SetMainColor(col);
}

// Falls back in steps: the active material, then the renderer's main colour if it has none, then
// the image, and opaque white when there is no target.
glm::vec4 CTextureSwap::GetColor() const {
  const engine::Renderer* renderer = m_Material.Get();
  if (!renderer) return m_Image ? m_Image->GetColor() : glm::vec4(1, 1, 1, 1);
  const engine::Material* m = renderer->GetActiveMaterial();
  if (!m) return renderer->GetMainColor();
  return UseName ? m->GetColor(ColorName) : m->GetColor();
}

void CTextureSwap::SetTexture() {
  // The default LerpSpeed of -1 takes the immediate path below.
  if (LerpSpeed > 0) {
    StopAllRoutines();
    StartRoutine(BlendTextures ? BlendFade() : CrossFade());
    return;
  }
  ApplySwapTexture();
  SetColor(SwapColor);
}

void CTextureSwap::StartSinAlpha() {
  StopAllRoutines();
  StartRoutine(SinAlpha());
}

engine::Routine CTextureSwap::CrossFade() {
  // Two halves share the time, so each runs at double rate: LerpSpeed 2 gives rate 4, a quarter
  // second out and a quarter second in.
  const float rate = 2 * LerpSpeed;
  glm::vec4 c = GetColor();
  auto dt = [this] { return static_cast<float>(GetWorld().GetTime().GetDeltaTime()); };
  for (float t = 0; t < 1;) {
    t = std::min(t + dt() * rate, 1.0f);
    SetColor({c.r, c.g, c.b, 1 - t});
    co_await engine::NextFrame();
  }
  // Must come between the loops: alpha has just reached 0, so the change of texture is not seen.
  ApplySwapTexture();
  c = SwapColor;
  for (float t = 0; t < 1;) {
    t = std::min(t + dt() * rate, 1.0f);
    SetColor({c.r, c.g, c.b, t});
    co_await engine::NextFrame();
  }
}

float CTextureSwap::GetBlend() const {
  if (const engine::Renderer* renderer = m_Material.Get()) {
    const engine::Material* m = renderer->GetActiveMaterial();
    return m ? m->GetTextureBlend() : 0;
  }
  return m_Image ? m_Image->GetSpriteBlend() : 0;
}

void CTextureSwap::SetBlend(float blend) {
  if (engine::Renderer* renderer = m_Material.Get()) {
    engine::Material& m = renderer->GetMaterial();
    // Set on each step together with the blend, so the second texture is in place before its share
    // rises.
    m.BlendTextureName = SwapTexture;
    m.SetTextureBlend(blend);
  } else if (engine::Image* image = m_Image.Get()) {
    image->SetBlendSprite(SwapTexture);
    image->SetSpriteBlend(blend);
  }
}

engine::Routine CTextureSwap::BlendFade() {
  const glm::vec4 from = GetColor();
  auto dt = [this] { return static_cast<float>(GetWorld().GetTime().GetDeltaTime()); };
  for (float t = 0; t < 1;) {
    t = std::min(t + dt() * LerpSpeed, 1.0f);
    SetBlend(t);
    SetColor(from + (SwapColor - from) * t);
    co_await engine::NextFrame();
  }
  // No yield separates these two calls. At blend 1 the second texture is fully shown, so making it
  // the main one and dropping the blend to 0 leaves the same picture; the reverse order with a
  // yield between would show the old texture for a frame.
  ApplySwapTexture();
  SetBlend(0);
}

// Has no end of its own and runs until its routine is stopped. Red, green and blue are captured at
// the start, so a colour set meanwhile is overwritten at the next step.
engine::Routine CTextureSwap::SinAlpha() {
  const double t0 = GetWorld().GetTime().GetTime();
  const glm::vec4 c = GetColor();
  while (true) {
    const double now = GetWorld().GetTime().GetTime();
    // LerpSpeed acts as radians per second: 2 gives a full pulse in about 3.14 s. The subtraction
    // stays in double so that a long running time does not coarsen the phase.
    const float s = static_cast<float>(std::sin((now - t0) * LerpSpeed));
    // Maps the sine from -1..1 to Min..Max. The pulse starts at the midpoint, 0.5 for the default
    // range.
    SetColor({c.r, c.g, c.b, Min + (Max - Min) * (s + 1) / 2});
    co_await engine::NextFrame();
  }
}

}  // namespace entourage
