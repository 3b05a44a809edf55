#include "game/game_setup.h"

#include <cstdlib>

#include "app/app_flow_partners.h"
#include "app/register_flow.h"
#include "app/register_persistence.h"
#include "effects/register.h"
#include "foundation/object_pooling_system.h"
#include "foundation/register.h"
#include "game/demo_wanderer.h"
#include "gameplay/register_attraction.h"
#include "gameplay/register_characters.h"
#include "gameplay/register_gates_creation.h"
#include "gameplay/register_product_ui.h"
#include "kit/register.h"
#include "motion/register.h"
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
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/event_store.h"
#include "platform/sdk/event_uploader.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "platform/storage/prefs_service.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_service.h"
#include "services/ads/local_ads_provider.h"
#include "services/ads/register.h"
#include "services/feedback/register.h"
#include "services/register.h"
#include "ui/lang_model.h"
#include "ui/register.h"
#include "ui/settings/register.h"
#include "ui/ui_animations.h"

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
  engine::RegisterUiTypes();
  RegisterFoundationTypes();
  RegisterEffectsTypes();
  RegisterKitTypes();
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
  RegisterMotionTypes();
  RegisterServicesTypes();  // telemetry
  engine::TypeRegistry::Global().Register<CDemoWanderer>();
  RegisterAdsTypes();
  RegisterFeedbackTypes();
  RegisterSettingsTypes();
}

namespace {

// The preference that names the analytics collector (`entourage prefs set CollectorUrl URL`).
constexpr std::string_view kCollectorUrlKey = "CollectorUrl";

// Presses on props are rays from the main camera through the pointer; a press that landed on
// the HUD does not reach the props behind it.
void InstallScreenRays(engine::World& world, engine::PhysicsWorld& physics, engine::UiService& ui) {
  physics.SetScreenRayProvider(
      [&world, &ui](glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) {
        if (ui.WasPressOverUi()) return false;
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
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  engine::Prefs::Global().Load(folders.GetDataFolder());
  engine::Random::Global().Seed(options.Seed);
  CLocalAdsProvider::SetConfigOverride(options.AdsConfig);

  // Service order is frame order within a step: the HUD takes presses first, then physics,
  // agents, animators and the camera rig.
  engine::UiService& ui = engine::InstallUi(world);
  InstallScreenRays(world, engine::InstallPhysics(world), ui);
  engine::InstallNav(world);
  engine::InstallAnim(world);
  engine::InstallCameraRig(world);
  engine::AudioService& audio = engine::InstallAudio(world, options.WithAudioDevice);
  world.AddService<IGlobalAudioPause>(std::make_unique<GlobalAudioPause>(audio));
  engine::InstallPrefsSave(world);

  // Telemetry: the analytics SDKs and their event store in the data folder.
  engine::InstallEventStore(world, folders.GetDataFolder());
  engine::InstallAnalyticsSdks(world);
  // The collector: --collector (which sets ENTOURAGE_COLLECTOR), else the saved setting.
  const char* env = std::getenv("ENTOURAGE_COLLECTOR");
  engine::InstallEventUploader(
      world, env ? std::string(env) : engine::Prefs::Global().GetString(kCollectorUrlKey));
  InstallLanguages(world, engine::Prefs::Global().GetString(kLanguagePrefKey, kDefaultLanguage));
}

}  // namespace entourage
