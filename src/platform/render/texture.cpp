/*
 * Stores pixels as one flat byte array, row after row, and converts to and from 0..1 float colours
 * on access. Single-pixel, block and bilinear access all end in GetPixel32 or SetPixel32, so the
 * edge rules live there. Writes here leave the revision alone; the caller finishes a batch with
 * Apply.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <string>

#include "platform/engine/log.h"

namespace engine {
namespace {

int ClampSize(int size, const char* what) {
  if (size >= 0 && size <= Texture::kMaxSize) return size;
  const int clamped = std::clamp(size, 0, Texture::kMaxSize);
  Log::Error(std::string("Texture: ") + what + " " + std::to_string(size) + " is outside 0.." +
             std::to_string(Texture::kMaxSize) + "; " + std::to_string(clamped) + " used");
  return clamped;
}

std::uint8_t ToByte(float channel) {
  if (!(channel > 0)) return 0;  // NaN reads as 0
  if (channel >= 1) return 255;
  // Rounding to nearest lets a byte survive the trip through ToColour: 128 reads as 128/255 and
  // writes back as 128.
  return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

glm::vec4 ToColour(Rgba8 c) { return glm::vec4(c) / 255.0f; }

}  // namespace

Texture::Texture(int width, int height)
    : Width(ClampSize(width, "width")), Height(ClampSize(height, "height")) {
  // A zero width or height leaves Data empty, which the readers test before they index.
  Data.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4, 0);
}

// Needs both sizes above zero, since std::clamp requires its upper bound not to be below the lower
// one. At width 64, pixel (2, 1) starts at byte (64 + 2) x 4 = 264.
size_t Texture::Index(int x, int y) const {
  x = std::clamp(x, 0, Width - 1);
  y = std::clamp(y, 0, Height - 1);
  return (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
}

Rgba8 Texture::GetPixel32(int x, int y) const {
  if (Data.empty()) return Rgba8(0);
  const size_t i = Index(x, y);
  return Rgba8(Data[i], Data[i + 1], Data[i + 2], Data[i + 3]);
}

void Texture::SetPixel32(int x, int y, Rgba8 c) {
  // Must come before Index, whose clamping would turn an outside write into one on the edge pixel.
  // It also rejects every write to an empty texture.
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  const size_t i = Index(x, y);
  for (int k = 0; k < 4; ++k) Data[i + k] = c[k];
}

glm::vec4 Texture::GetPixel(int x, int y) const { return ToColour(GetPixel32(x, y)); }

void Texture::SetPixel(int x, int y, glm::vec4 c) {
  SetPixel32(x, y, Rgba8(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)));
}

std::vector<glm::vec4> Texture::GetPixels() const { return GetPixels(0, 0, Width, Height); }

std::vector<glm::vec4> Texture::GetPixels(int x, int y, int block_width, int block_height) const {
  std::vector<glm::vec4> out;
  if (block_width <= 0 || block_height <= 0) return out;
  if (x < 0 || y < 0 || x + block_width > Width || y + block_height > Height) {
    Log::Error("Texture.GetPixels: block " + std::to_string(block_width) + "x" +
               std::to_string(block_height) + " at (" + std::to_string(x) + ", " +
               std::to_string(y) + ") reaches outside " + std::to_string(Width) + "x" +
               std::to_string(Height) + "; edge pixels used");
  }
  out.reserve(static_cast<size_t>(block_width) * static_cast<size_t>(block_height));
  for (int row = 0; row < block_height; ++row)
    for (int col = 0; col < block_width; ++col) out.push_back(GetPixel(x + col, y + row));
  return out;
}

void Texture::SetPixels(int x, int y, int block_width, int block_height,
                        std::span<const glm::vec4> pixels) {
  if (block_width <= 0 || block_height <= 0) return;
  const size_t needed = static_cast<size_t>(block_width) * static_cast<size_t>(block_height);
  // A short span is refused before anything is written, so the loop's index stays inside it;
  // surplus colours are ignored.
  if (pixels.size() < needed) {
    Log::Error("Texture.SetPixels: " + std::to_string(pixels.size()) + " colours for a block of " +
               std::to_string(needed) + "; nothing written");
    return;
  }
  for (int row = 0; row < block_height; ++row)
    for (int col = 0; col < block_width; ++col)
      SetPixel(x + col, y + row, pixels[static_cast<size_t>(row) * block_width + col]);
}

void Texture::SetPixels(std::span<const glm::vec4> pixels) {
  SetPixels(0, 0, Width, Height, pixels);
}

glm::vec4 Texture::GetPixelBilinear(float u, float v) const {
  if (Data.empty()) return glm::vec4(0);
  // std::clamp lets NaN through, and converting NaN to int below would be undefined.
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  // Texel centres sit at half-pixel positions.
  const float fx = std::clamp(u, 0.0f, 1.0f) * Width - 0.5f;
  const float fy = std::clamp(v, 0.0f, 1.0f) * Height - 0.5f;
  // With Width 4 and u = 0.5, fx is 1.5, so texels 1 and 2 blend equally. At u = 0, fx is -0.5 and
  // x0 is -1; GetPixel clamps that to 0, so both samples are the edge texel.
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float tx = fx - x0f, ty = fy - y0f;
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const glm::vec4 bottom = glm::mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const glm::vec4 top = glm::mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return glm::mix(bottom, top, ty);
}

}  // namespace engine
