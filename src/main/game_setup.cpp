/*
 * Makes a new world ready to load scenes. Component types are registered first, then the
 * process-wide state is set (folders, saved preferences, random seed), and last the world's own
 * services are installed in the order they run within a frame. Small adapters join parts that do
 * not know each other: physics gets its press rays from the camera and the HUD, and the game flow
 * pauses sound through an interface. RegisterAllTypes also works alone, for a caller that only
 * needs content to load.
 */
#include "main/game_setup.h"

#include "app/app_flow_partners.h"
#include "app/register_flow.h"
#include "app/register_persistence.h"
#include "effects/register.h"
#include "foundation/object_pooling_system.h"
#include "foundation/register.h"
#include "gameplay/register_attraction.h"
#include "gameplay/register_characters.h"
#include "gameplay/register_gates_creation.h"
#include "gameplay/register_product_ui.h"
#include "kit/register.h"
#include "main/demo_wanderer.h"
#include "platform/anim/register.h"
#include "platform/audio/audio_service.h"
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
#include "platform/ui/register.h"
#include "platform/ui/ui_service.h"
#include "ui/lang_model.h"
#include "ui/register.h"
#include "ui/ui_animations.h"

namespace entourage {

void RegisterAllTypes() {
  // The registry is global while SetUpWorld runs once per world, so later calls must do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterAnimTypes();
  engine::RegisterAudioTypes();
  engine::RegisterUiTypes();
  RegisterFoundationTypes();
  RegisterEffectsTypes();
  RegisterPoolTypes();
  RegisterUiAnimationTypes();
  RegisterAppPersistenceTypes();
  RegisterAppFlowTypes();
  RegisterUiBaseTypes();
  RegisterKitTypes();
  RegisterCharacterTypes();
  RegisterAttractionTypes();
  RegisterGatesAndCreationTypes();
  RegisterProductUiTypes();
  engine::TypeRegistry::Global().Register<CDemoWanderer>();
}

namespace {

// Presses on props are rays from the main camera through the pointer; a press that landed on
// the HUD does not reach the props behind it.
void InstallScreenRays(engine::World& world, engine::PhysicsWorld& physics, engine::UiService& ui) {
  // The lambda keeps references to the world and the HUD service, so both must outlive its use. It
  // returns false when there is no ray to cast, leaving `origin` and `direction` untouched.
  physics.SetScreenRayProvider(
      [&world, &ui](glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) {
        if (ui.WasPressOverUi()) return false;
        // Looked up at each press, because loading another scene can change the main camera.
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

// The game's sound switch reaches the audio service through the flow's interface.
class GlobalAudioPause final : public IGlobalAudioPause {
 public:
  // Holds a reference only; the audio service must outlive this adapter.
  explicit GlobalAudioPause(engine::AudioService& audio) : Audio(audio) {}
  void SetGlobalAudioPause(bool paused) override { Audio.SetGlobalPause(paused); }
  bool IsGlobalAudioPaused() const override { return Audio.IsGlobalPaused(); }

 private:
  engine::AudioService& Audio;
};

}  // namespace

void SetUpWorld(engine::World& world, const GameOptions& options) {
  RegisterAllTypes();
  engine::Folders& folders = engine::Folders::Global();
  folders.SetPackageFolder(options.ContentDir);
  // An empty DataDir keeps the folder already in force. This must come before Load, which reads
  // the preferences from that folder.
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  engine::Prefs::Global().Load(folders.GetDataFolder());
  // Seeded before a scene loads, so random draws made while loading repeat with the same seed.
  engine::Random::Global().Seed(options.Seed);

  // Service order is frame order within a step: the HUD takes presses first, then physics,
  // agents, animators and the camera rig.
  engine::UiService& ui = engine::InstallUi(world);
  // The HUD has to be installed already, since the ray provider asks it about each press.
  InstallScreenRays(world, engine::InstallPhysics(world), ui);
  engine::InstallNav(world);
  engine::InstallAnim(world);
  engine::InstallCameraRig(world);
  engine::AudioService& audio = engine::InstallAudio(world, options.WithAudioDevice);
  world.AddService<IGlobalAudioPause>(std::make_unique<GlobalAudioPause>(audio));
  engine::InstallPrefsSave(world);
  // Needs the preferences loaded above; without a saved language the default is used.
  InstallLanguages(world, engine::Prefs::Global().GetString(kLanguagePrefKey, kDefaultLanguage));
}

}  // namespace entourage
