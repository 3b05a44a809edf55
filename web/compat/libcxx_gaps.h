// Included first in every file of the browser build: the pieces of C++20 that the C++ library
// of Debian's emscripten lacks and the engine uses (std::bit_cast, and to_chars/from_chars of
// floating point numbers). Each behaves as the standard says, so the text a value is written
// as, and the value read back, are the desktop's.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace std {
namespace web_charconv {

template <class F>
F Parse(const char* text, char** end) {
  if constexpr (std::is_same_v<F, float>)
    return std::strtof(text, end);
  else
    return std::strtod(text, end);
}

// The shortest text that reads back as `value`, fixed or scientific, whichever is shorter
// (fixed on a tie), as std::to_chars(first, last, value) writes it.
template <class F>
to_chars_result ToChars(char* first, char* last, F value) {
  char text[64];
  size_t length = 0;
  if (std::isnan(value)) {
    length = static_cast<size_t>(
        std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan"));
  } else if (std::isinf(value)) {
    length =
        static_cast<size_t>(std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf"));
  } else if (value == 0) {
    length = static_cast<size_t>(
        std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-0" : "0"));
  } else {
    constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
    char sci[48];
    int digits = 1;
    for (; digits <= kMaxDigits; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      if (Parse<F>(sci, nullptr) == value) break;
    }
    // sci: [-]d[.ddd]e[+-]xx
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    char mantissa[24];
    size_t m = 0;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mantissa[m++] = *p;
    while (m > 1 && mantissa[m - 1] == '0') --m;
    const int exponent = std::atoi(p + 1);
    char scientific[48];
    size_t s = 0;
    if (negative) scientific[s++] = '-';
    scientific[s++] = mantissa[0];
    if (m > 1) {
      scientific[s++] = '.';
      for (size_t i = 1; i < m; ++i) scientific[s++] = mantissa[i];
    }
    s += static_cast<size_t>(std::snprintf(scientific + s, sizeof scientific - s, "e%c%02d",
                                           exponent < 0 ? '-' : '+', std::abs(exponent)));
    char fixed[400];
    size_t f = 0;
    if (negative) fixed[f++] = '-';
    if (exponent >= 0) {
      for (int i = 0; i <= exponent || i < static_cast<int>(m); ++i) {
        if (i == exponent + 1) fixed[f++] = '.';
        fixed[f++] = i < static_cast<int>(m) ? mantissa[i] : '0';
        if (f > sizeof fixed - 4) break;
      }
    } else {
      fixed[f++] = '0';
      fixed[f++] = '.';
      for (int i = 0; i < -exponent - 1 && f < sizeof fixed - 30; ++i) fixed[f++] = '0';
      for (size_t i = 0; i < m; ++i) fixed[f++] = mantissa[i];
    }
    const char* best = f <= s ? fixed : scientific;
    length = f <= s ? f : s;
    std::memcpy(text, best, length);
  }
  if (static_cast<size_t>(last - first) < length) return {last, errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, errc()};
}

// General format: [-]digits[.digits][e[+-]digits], "inf", "infinity", "nan"; no leading space
// or '+', no hexadecimal.
template <class F>
from_chars_result FromChars(const char* first, const char* last, F& value) {
  char text[512];
  const size_t size = static_cast<size_t>(last - first);
  if (size == 0) return {first, errc::invalid_argument};
  const size_t copied = size < sizeof text - 1 ? size : sizeof text - 1;
  std::memcpy(text, first, copied);
  text[copied] = '\0';
  const char* body = text + (text[0] == '-' ? 1 : 0);
  const bool number_start = (*body >= '0' && *body <= '9') || *body == '.' || *body == 'i' ||
                            *body == 'I' || *body == 'n' || *body == 'N';
  if (!number_start) return {first, errc::invalid_argument};
  // "0x..." reads as 0 followed by other text.
  if (body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) const_cast<char*>(body)[1] = '\0';
  char* end = nullptr;
  errno = 0;
  const F parsed = Parse<F>(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  const char* stop = first + (end - text);
  if (errno == ERANGE && std::isinf(parsed)) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

}  // namespace web_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
  return web_charconv::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return web_charconv::ToChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return web_charconv::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return web_charconv::FromChars(first, last, value);
}

}  // namespace std
