// The content readers under one roof: each content fuzz target writes its input where the
// loader looks for that kind of file and loads it with every type the game registers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/game_setup.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace entourage::fuzz {

inline void RegisterOnce() {
  static const bool registered = [] {
    QuietLog();
    RegisterAllTypes();
    return true;
  }();
  (void)registered;
}

// Every error names its file: a message with no place is no use to a level designer.
inline void RequirePlaces(const std::vector<engine::LoadError>& errors) {
  for (const engine::LoadError& e : errors) Require(!e.File.empty(), "every error names its file");
}

}  // namespace entourage::fuzz
