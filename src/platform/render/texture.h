// A texture: RGBA8 pixels in memory, row 0 at the bottom (as the engine's screen space).
// Reads outside the texture take the nearest edge pixel; writes outside are ignored.
// Pixel writes become visible to the renderer after Apply(), which bumps the revision.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"

namespace engine {

ENGINE_ENUM(TextureFormat, RGBA32)

using Rgba8 = glm::vec<4, std::uint8_t>;

class Texture final : public Object {
 public:
  static constexpr std::string_view kTypeName = "Texture";
  std::string_view TypeName() const override { return kTypeName; }
  static constexpr int kMaxSize = 16384;

  // A blank (transparent black) texture. Sizes outside 0..kMaxSize are clamped, with a log line.
  Texture(int width, int height);

  int GetWidth() const { return Width; }
  int GetHeight() const { return Height; }
  TextureFormat GetFormat() const { return TextureFormat::RGBA32; }

  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, glm::vec4 colour);
  Rgba8 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Rgba8 colour);

  // Every pixel, or a block, row by row from the bottom.
  std::vector<glm::vec4> GetPixels() const;
  std::vector<glm::vec4> GetPixels(int x, int y, int block_width, int block_height) const;
  // Writes a block row by row from the bottom; `pixels` must hold width x height colours.
  void SetPixels(int x, int y, int block_width, int block_height,
                 std::span<const glm::vec4> pixels);
  void SetPixels(std::span<const glm::vec4> pixels);

  // Bilinear sample at texture coordinates (0, 0) bottom left .. (1, 1) top right, clamped.
  glm::vec4 GetPixelBilinear(float u, float v) const;

  void Apply() { ++Revision; }
  std::uint64_t GetRevision() const { return Revision; }

  // The pixels as bytes, 4 per pixel, rows from the bottom.
  std::span<const std::uint8_t> GetRawData() const { return Data; }
  std::span<std::uint8_t> GetRawData() { return Data; }

 private:
  size_t Index(int x, int y) const;  // clamped to the edge

  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Data;
  std::uint64_t Revision = 0;
};

}  // namespace engine
