// Coin balances and counters saturate at the ends of the int range instead of overflowing.
#pragma once

#include <cstdint>
#include <limits>

namespace entourage {

inline int SaturatingAdd(int a, int b) {
  // The sum is formed in 64 bits, where two 32-bit operands cannot overflow: INT_MAX + 1 becomes
  // 2147483648 and is then clamped back to 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

inline int SaturatingSub(int a, int b) {
  // Widening first also covers b == INT_MIN, whose negation does not fit an int: 0 - INT_MIN gives
  // 2147483648 and returns INT_MAX.
  const std::int64_t diff = static_cast<std::int64_t>(a) - b;
  if (diff > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (diff < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(diff);
}

inline int SaturateToInt(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace entourage
