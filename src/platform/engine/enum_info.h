// Enums are written and read by name in every data file. An enum the data names is
// declared with ENGINE_ENUM, which keeps its table of values and names next to it:
//   ENGINE_ENUM(EEndGameState, YetUndetermined, Win, Fail)
//   ENGINE_ENUM(EPlacementId, LevelEnd = 40, Multiply = 61)
// Explicit values must be integer literals; the rest count up from the previous one.
#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct EnumEntry {
  int Value;
  std::string_view Name;
};

namespace detail {
// Splits "A, B = 4, C" into entries; `text` is a string literal, so views into it stay valid.
std::vector<EnumEntry> ParseEnumTable(std::string_view text);
}  // namespace detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* tag) {
  { EngineEnumEntries(tag) } -> std::convertible_to<std::span<const EnumEntry>>;
  { EngineEnumTypeName(tag) } -> std::convertible_to<std::string_view>;
};

template <NamedEnum E>
std::span<const EnumEntry> EnumEntries() {
  return EngineEnumEntries(static_cast<E*>(nullptr));
}

template <NamedEnum E>
std::string_view EnumTypeName() {
  return EngineEnumTypeName(static_cast<E*>(nullptr));
}

template <NamedEnum E>
std::string_view EnumName(E value) {
  for (const EnumEntry& e : EnumEntries<E>())
    if (e.Value == static_cast<int>(value)) return e.Name;
  return {};
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const EnumEntry& e : EnumEntries<E>())
    if (e.Name == name) return static_cast<E>(e.Value);
  return std::nullopt;
}

}  // namespace engine

#define ENGINE_ENUM(E, ...)                                           \
  enum class E : int { __VA_ARGS__ };                                 \
  inline std::span<const ::engine::EnumEntry> EngineEnumEntries(E*) { \
    static const std::vector<::engine::EnumEntry> table =             \
        ::engine::detail::ParseEnumTable(#__VA_ARGS__);               \
    return table;                                                     \
  }                                                                   \
  inline std::string_view EngineEnumTypeName(E*) { return #E; }
