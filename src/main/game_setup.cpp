#include "main/game_setup.h"

#include "foundation/register.h"
#include "main/demo_wanderer.h"
#include "platform/anim/register.h"
#include "platform/audio/register.h"
#include "platform/engine/content.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/nav/register.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/render/camera.h"
#include "platform/render/register.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "platform/storage/prefs_service.h"

namespace entourage {

void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterAnimTypes();
  engine::RegisterAudioTypes();
  RegisterFoundationTypes();
  engine::TypeRegistry::Global().Register<CDemoWanderer>();
}

namespace {

// Presses on props are rays from the main camera through the pointer.
void InstallScreenRays(engine::World& world, engine::PhysicsWorld& physics) {
  physics.SetScreenRayProvider([&world](glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) {
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) return false;
    const engine::Screen& s = engine::Screen::Get();
    engine::ViewRay ray = camera->ScreenPointToRay(screen, static_cast<float>(s.GetWidth()),
                                                   static_cast<float>(s.GetHeight()));
    origin = ray.Origin;
    direction = ray.Direction;
    return true;
  });
}

}  // namespace

void SetUpWorld(engine::World& world, const GameOptions& options) {
  RegisterAllTypes();
  engine::Folders& folders = engine::Folders::Global();
  folders.SetPackageFolder(options.ContentDir);
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  engine::Prefs::Global().Load(folders.GetDataFolder());
  engine::Random::Global().Seed(options.Seed);

  // Service order is frame order within a step: physics, then agents, animators, rig.
  InstallScreenRays(world, engine::InstallPhysics(world));
  engine::InstallNav(world);
  engine::InstallAnim(world);
  engine::InstallCameraRig(world);
  engine::InstallAudio(world, options.WithAudioDevice);
  engine::InstallPrefsSave(world);
}

}  // namespace entourage
