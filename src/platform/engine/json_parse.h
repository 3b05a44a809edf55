// Parsing JSON text that comes from a file: content, the preference store, build lists.
//
// ParseJson never throws. Whatever the JSON library can raise (bad syntax, a number too large
// for a double, bad UTF-8) comes back as `false` with a one-line reason, and so does a
// document nested deeper than kMaxJsonDepth arrays and objects: the game walks documents
// recursively in places, and a file of brackets must not exhaust the stack.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 256;

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& problem);

// The reason of a JSON library error without the library's own "[json.exception...]" prefix.
std::string JsonErrorReason(const nlohmann::json::exception& error);

// True when `value` is a number that a float holds (finite, within the float range).
bool JsonToFloat(const nlohmann::json& value, float& out);

}  // namespace engine
