// "gathered/needed" texts on gates, written every frame without building a new string.
#pragma once

#include <charconv>
#include <string_view>

#include "platform/ui/text.h"

namespace entourage {

// Sets `text` to `count` "/" `limit` in decimal (3/5); does nothing without a text.
inline void WriteCountText(engine::Text* text, int count, int limit) {
  if (!text) return;
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + 12, count).ptr;
  *end++ = '/';
  end = std::to_chars(end, buffer + sizeof buffer, limit).ptr;
  text->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

}  // namespace entourage
