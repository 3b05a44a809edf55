/*
 * Turns the text of an enumerator list into value and name pairs, counting values as the language
 * does for the enum itself.
 */
#include "platform/engine/enum_info.h"

#include <cctype>
#include <charconv>

namespace engine::detail {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<EnumEntry> ParseEnumTable(std::string_view text) {
  std::vector<EnumEntry> entries;
  int next = 0;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    // npos + 1 wraps to 0, so without this test the last item would be parsed forever.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view name = Trim(item.substr(0, eq));
    if (eq != std::string_view::npos) {
      std::string_view number = Trim(item.substr(eq + 1));
      int value = 0;
      std::from_chars(number.data(), number.data() + number.size(), value);
      // "LevelEnd = 40, Multiply" gives 40, then 41 from the increment below.
      next = value;
    }
    entries.push_back({next, name});
    ++next;
  }
  return entries;
}

}  // namespace engine::detail
