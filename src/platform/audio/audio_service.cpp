#include "platform/audio/audio_service.h"

#include "platform/audio/audio_clip.h"
#include "platform/engine/content.h"

namespace engine {
namespace {
constexpr size_t kUsualSources = 64;
}  // namespace

AudioService::AudioService(World& world) : Owner(world) { Sources.reserve(kUsualSources); }

AudioService::~AudioService() { Device.reset(); }

bool AudioService::OpenDevice() {
  if (!Device) Device = AudioDevice::Open(Mixer);
  return Device != nullptr;
}

void AudioService::Track(AudioSource& source) {
  if (source.IsTracked()) return;
  source.SetTracked(true);
  Sources.emplace_back(&source);
}

void AudioService::OnBeforeFrameTicks() {
  const double dt = Owner.GetTime().GetDeltaTime();
  const std::uint64_t frame = Owner.GetTime().GetFrameCount();
  // Compacts in place: sources that finished or were destroyed drop out without reallocation.
  size_t keep = 0;
  for (size_t i = 0; i < Sources.size(); ++i) {
    AudioSource* source = Sources[i].Get();
    if (!source) continue;
    if (!GlobalPause) source->Advance(dt, frame);
    if (!source->HasWork()) {
      source->SetTracked(false);
      continue;
    }
    if (keep != i) Sources[keep] = std::move(Sources[i]);
    ++keep;
  }
  Sources.resize(keep);
}

void AudioService::OnEndFrame() { SyncMixer(); }

// The clips the new scene refers to are loaded assets by now: their files are read here, at
// load, rather than on their first play in the middle of a level.
void AudioService::OnSceneLoaded() {
  Owner.GetContent().ForEachLoadedAsset([](const DataAsset& asset) {
    if (const auto* clip = dynamic_cast<const AudioClip*>(&asset)) clip->Preload();
  });
}

void AudioService::SyncMixer() {
  size_t count = 0;
  for (const Ref<AudioSource>& ref : Sources)
    if (const AudioSource* source = ref.Get()) count = source->CollectVoices(Wanted, count);
  if (Device) Device->Lock();
  Mixer.Sync(std::span<const AudioVoice>(Wanted.data(), count));
  Mixer.SetPaused(GlobalPause);
  if (Device) Device->Unlock();
}

}  // namespace engine
