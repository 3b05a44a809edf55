// Tag names the level content uses.
#pragma once

#include <string_view>

namespace entourage {

class CItemTags {
 public:
  static constexpr std::string_view CMCamera = "CMCamera";  // the level's camera rig
  static constexpr std::string_view Coin = "Coin";
};

class CProductSpecificItemTags : public CItemTags {};

}  // namespace entourage
