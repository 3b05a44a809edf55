// Everything a world needs before the first scene: the types data files may name and the
// engine services the game calls. One place, so the executable, the bot and the scenario
// tests build the same world.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace entourage {

struct GameOptions {
  std::string ContentDir;
  std::string DataDir;  // empty: the user's data folder
  std::uint64_t Seed = 1;
  bool WithAudioDevice = false;
  std::string AdsConfig = {};  // the ads network's behaviour file; empty: the one the content names
};

void RegisterAllTypes();
// Registers types, points the folders at content and data, seeds the random source and
// installs every engine service into `world`. Analytics records are uploaded to the collector
// named by the environment variable ENTOURAGE_COLLECTOR (http://host:port), else by the
// preference "CollectorUrl", when either is set.
void SetUpWorld(engine::World& world, const GameOptions& options);

}  // namespace entourage
