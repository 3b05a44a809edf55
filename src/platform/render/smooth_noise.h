// Smooth, deterministic noise for camera shake: each channel is an independent gradient-noise
// curve in [-1, 1] with two octaves, continuous in t and the same on every run and machine.
#pragma once

#include <cstdint>

namespace engine {

// `t` counts noise periods (about one swing per unit); `channel` picks an independent curve.
float SmoothNoise(double t, std::uint32_t channel);

}  // namespace engine
