/*
 * Produces a repeatable number sequence from one 64-bit seed. Seed fills the four state words,
 * NextU64 advances them, and the other draws are built on it. Since they share that state, adding
 * or removing a draw shifts every later result.
 */
#include "platform/engine/random.h"

#include <cmath>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  SeedValue = seed;
  std::uint64_t x = seed;
  // Even seed 0 gives a usable state; four zero words would make NextU64 return 0 forever.
  for (auto& s : State) s = SplitMix(x);
}

// xoshiro256** step.
std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(State[1] * 5, 7) * 9;
  const std::uint64_t t = State[1] << 17;
  State[2] ^= State[0];
  State[3] ^= State[1];
  State[1] ^= State[2];
  State[0] ^= State[3];
  State[2] ^= t;
  State[3] = Rotl(State[3], 45);
  return result;
}

float Random::Value01() {
  // 24 random bits over 2^24 - 1 reaches both ends of [0, 1].
  return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value01(); }

int Random::RangeInt(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widened to 64 bits so that the full int range cannot overflow. For RangeInt(3, 7) the span is
  // 4, and a raw draw of 10 gives 3 + 10 % 4 = 5.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

int Random::RangeIntInclusive(int min, int max) {
  if (max < min) return min;
  return static_cast<int>(
      static_cast<std::int64_t>(min) +
      static_cast<std::int64_t>(
          NextU64() % (static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1)));
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1, 1), Range(-1, 1));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1, 1), Range(-1, 1), Range(-1, 1));
    float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
    // Points near the centre are redrawn too, which keeps the division away from zero.
    if (len2 > 1e-6f && len2 <= 1.0f) return p / std::sqrt(len2);
  }
}

Random& Random::Global() {
  static Random random(1);
  return random;
}

}  // namespace engine
