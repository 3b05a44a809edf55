#include "main/game_setup.h"

#include "foundation/register.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "platform/storage/prefs_service.h"

namespace entourage {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFoundationTypes();
}

void SetUpWorld(engine::World& world, const GameOptions& options) {
  RegisterAllTypes();
  engine::Folders& folders = engine::Folders::Global();
  folders.SetPackageFolder(options.ContentDir);
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  engine::Random::Global().Seed(options.Seed);
  engine::InstallPrefsSave(world);
}

}  // namespace entourage
