#include "platform/render/smooth_noise.h"

#include <cmath>

namespace engine {
namespace {

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Slope in [-1, 1] at lattice point i of one channel.
float Gradient(std::int64_t i, std::uint32_t channel) {
  const auto lattice = static_cast<std::uint32_t>(static_cast<std::uint64_t>(i));
  const std::uint32_t h = Hash(lattice ^ Hash(channel * 0x9e3779b9U + 0x632be5abU));
  return static_cast<float>(h & 0xffffU) / 32767.5f - 1.0f;
}

// One octave of gradient noise, in [-1, 1].
float Octave(double t, std::uint32_t channel) {
  const double cell = std::floor(t);
  const auto i = static_cast<std::int64_t>(cell);
  const auto f = static_cast<float>(t - cell);
  const float a = Gradient(i, channel) * f;
  const float b = Gradient(i + 1, channel) * (f - 1.0f);
  const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  // With slopes in [-1, 1] the blend never leaves [-0.5, 0.5] (largest half-way between points).
  return 2.0f * (a + (b - a) * fade);
}

}  // namespace

float SmoothNoise(double t, std::uint32_t channel) {
  if (!std::isfinite(t)) return 0;
  // Keep the lattice index in range for very long runs: the curve repeats after 2^31 periods.
  t = std::fmod(t, 2147483648.0);
  const float v = 0.7f * Octave(t, channel) + 0.3f * Octave(t * 2.13 + 17.0, channel + 0x51u);
  return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
}

}  // namespace engine
