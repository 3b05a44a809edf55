// The OpenGL copies of engine textures: uploaded on first use, uploaded again after the
// texture's Apply(), deleted with the cache. Repeat wrapping and bilinear filtering, so a
// texture scale above 1 tiles. Needs the GL context current for its whole life.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/engine/object.h"

namespace engine {

class Texture;

class GpuTextures {
 public:
  GpuTextures() = default;
  ~GpuTextures();
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;

  // The GL texture name for `texture`, current with its pixels; 0 for null.
  unsigned Get(const Texture* texture);

 private:
  struct Entry {
    unsigned Name = 0;
    std::uint64_t Revision = 0;
  };
  std::unordered_map<ObjectId, Entry> Entries;
};

}  // namespace engine
