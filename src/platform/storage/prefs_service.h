// Saves the preference store at the end of every frame in which something changed, so
// game code never flushes and a crash loses at most the frame in progress.
#pragma once

#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace engine {

class PrefsSaveService final : public WorldService {
 public:
  void OnEndFrame() override { Prefs::Global().SaveIfDirty(); }
};

inline PrefsSaveService& InstallPrefsSave(World& world) {
  if (auto* existing = world.GetService<PrefsSaveService>()) return *existing;
  return *world.AddService(std::make_unique<PrefsSaveService>());
}

}  // namespace engine
