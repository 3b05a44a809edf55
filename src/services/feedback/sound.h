// Sound: clip lists played round robin with per-clip volume and pitch (restarting from the
// first clip after a quiet period), a player component with its own round, pooled one-shot
// sound objects that go back to the pool once their clip has ended, and the sound manager's
// assign, stop and fade. Sound on/off is the global audio pause.
#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

namespace entourage {

// One entry of a clip list.
struct CAudioVariantSource {
  static constexpr std::string_view kTypeName = "CAudioVariantSource";
  engine::Ref<engine::AudioClip> Clip;
  float Volume = 1;
  bool PitchEnabled = false;
  float Pitch = 1;
  void Describe(engine::Fields& f);
};

// A clip list, embedded in the components that use it.
struct CAudioVariant {
  static constexpr std::string_view kTypeName = "CAudioVariant";
  std::vector<CAudioVariantSource> Clips;
  bool StartAtStartupWhenTimeoutExceeded = false;
  float TimeoutSecond = 0;
  int Ind = 0;
  float LastTimeSec = 0;
  void Describe(engine::Fields& f);

  // Plays the next clip once on `source` (earlier one-shots keep sounding); `now` is the game
  // clock.
  void PlayNext(engine::AudioSource& source, float now);
  // Plays the next clip on `source`, looping.
  void PlayLoopable(engine::AudioSource& source, float now);

 private:
  const CAudioVariantSource* Next(float now);
};

class CAudioPlayer : public engine::Component {
  ENGINE_TYPE(CAudioPlayer)
 public:
  CAudioVariant PlayList;
  engine::Ref<engine::AudioSource> mAudioSource;
  bool StartAtStartupWhenTimeoutExceeded = false;
  float TimeoutSecond = 0;
  int Ind = 0;
  float LastTimeSec = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  // As CAudioVariant::PlayNext with the player's own round and timing, without pitch.
  void PlayNext(engine::AudioSource& source);
  void PlayNextOnOwnSource();
};

// On a pooled sound object: gives the object back to the pool once its clip has ended.
class CAudioSourceHolder : public engine::Component {
  ENGINE_TYPE(CAudioSourceHolder)
 public:
  engine::Ref<engine::AudioSource> mAudioSource;
  bool DestroyOnClipEnded = true;
  bool PlayedOnce = false;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  void Stop();
};

// The fade routine: moves a source's volume to a target over `duration` seconds of frame
// ticks, landing exactly on the target; it does not stop the source.
class CFadeAudioSource {
 public:
  static engine::Routine StartFade(engine::Ref<engine::AudioSource> source, float duration,
                                   float target_volume);
};

class CSoundManager : public engine::Component {
  ENGINE_TYPE(CSoundManager)
 public:
  static inline engine::Ref<CSoundManager> Instance;
  void OnCreate() override;
  void OnDestroy() override;
  // Assigns the clip and the volume; does not start playback.
  void PlaySound(engine::AudioSource& source, engine::AudioClip* clip, float volume);
  // With a fade-out above 0 fades the volume to `target_volume`; otherwise stops at once.
  void StopSound(engine::AudioSource& source, engine::AudioClip* clip, float fadeout_duration_sec,
                 float target_volume);
};

}  // namespace entourage
