// Audio: clips (audio_clip.h), sources (audio_source.h) and this service, which runs them.
//
// Once a frame, before the frame ticks, the service moves every playing source on by the game
// clock's delta and ends clips that do not loop at their length. At the end of the frame it
// hands what should sound to the mixer, which an SDL output device (when one was asked for and
// could be opened) pulls from on its own thread. Without a device everything runs the same,
// silently: time, ends and IsPlaying never depend on whether sound comes out.
//
// The global pause (the game's sound switch) freezes every source where it is; sources that
// were playing keep reporting IsPlaying() until it is lifted.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"

namespace engine {

class AudioService final : public WorldService {
 public:
  explicit AudioService(World& world);
  ~AudioService() override;

  void SetGlobalPause(bool paused) { GlobalPause = paused; }
  bool IsGlobalPaused() const { return GlobalPause; }

  // Tries to open the sound output; false (logged once per run) when there is none.
  bool OpenDevice();
  bool HasDevice() const { return Device != nullptr; }

  // What would be heard. Headless (no device) a test or tool may pull samples from it by hand;
  // with a device open the device owns it.
  AudioMixer& GetMixer() { return Mixer; }

  // Engine side: a source that starts playing asks to be moved on.
  void Track(AudioSource& source);
  size_t TrackedCount() const { return Sources.size(); }

  void OnSceneLoaded() override;
  void OnBeforeFrameTicks() override;
  void OnEndFrame() override;

 private:
  void SyncMixer();

  World& Owner;
  std::vector<Ref<AudioSource>> Sources;  // playing (or paused) sources, in start order
  std::array<AudioVoice, AudioMixer::kMaxVoices> Wanted{};
  bool GlobalPause = false;
  AudioMixer Mixer;
  std::unique_ptr<AudioDevice> Device;  // after Mixer: closed before the mixer goes
};

}  // namespace engine
