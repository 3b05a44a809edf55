// The one seeded random source. Every draw in the game goes through it, so the same seed
// and the same input give the same game. The generator and the conversions are our own,
// so the sequence does not depend on the standard library's distributions.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t GetSeed() const { return SeedValue; }

  std::uint64_t NextU64();
  float Value01();                           // [0, 1]
  float Range(float min, float max);         // [min, max]
  int RangeInt(int min, int max_exclusive);  // min when the range is empty
  int RangeIntInclusive(int min, int max);
  glm::vec2 InsideUnitCircle();
  glm::vec3 OnUnitSphere();

  static Random& Global();

 private:
  std::uint64_t SeedValue = 1;
  std::uint64_t State[4] = {};
};

}  // namespace engine
