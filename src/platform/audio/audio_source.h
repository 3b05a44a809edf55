// An audio source: plays one clip (optionally looping) plus any number of overlapping
// one-shots, on the game clock. The audio service moves every playing source on once a frame;
// a clip started during frame N first moves on in frame N + 1, so after k more frames its time
// is k frame deltas (times the pitch).
//
// Under the global audio pause nothing moves on and a playing source still reports
// IsPlaying(): pooled one-shot objects wait for their clip rather than being released at once.
// A source paused by itself (Pause) reports not playing until UnPause.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_TYPE(AudioSource)
 public:
  // Design-time settings, in the order data files list them.
  Ref<AudioClip> Clip;
  float Volume = 1;  // heard clamped to [0, 1]
  float Pitch = 1;   // playback speed, heard clamped to [0, 3]; it also scales the tone
  bool Loop = false;
  bool PlayOnAwake = true;
  bool Mute = false;  // silent, but time still runs

  static constexpr int kMaxOneShots = 8;

  void Describe(Fields& f) override;

  // Starts Clip from the beginning (one-shots keep sounding). No clip: nothing happens.
  void Play();
  // Plays `clip` once over whatever the source plays, at Volume x volume_scale; Clip is left
  // as it is. With every one-shot slot busy, the one nearest its end gives way.
  void PlayOneShot(AudioClip* clip, float volume_scale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  bool IsPlaying() const;
  bool IsPaused() const { return Paused; }
  // Seconds into Clip; 0 when it is not playing.
  float GetTime() const { return static_cast<float>(Time); }

  void OnActivate() override;
  void OnDeactivate() override;

  // Engine side (the audio service).
  // Moves the clip and the one-shots on by `dt` seconds of game clock in frame `frame`.
  void Advance(double dt, std::uint64_t frame);
  // Whether anything is left that the service must keep moving on.
  bool HasWork() const;
  // Appends a voice per sounding clip to `out` from `count` on; returns the new count.
  size_t CollectVoices(std::span<AudioVoice> out, size_t count) const;
  bool IsTracked() const { return Tracked; }
  void SetTracked(bool tracked) { Tracked = tracked; }

 private:
  struct OneShot {
    Ref<AudioClip> Clip;
    float VolumeScale = 1;
    double Time = 0;
    std::uint64_t StartFrame = 0;
    std::uint32_t Generation = 0;
    bool Active = false;
  };

  void Track();
  std::uint64_t CurrentFrame() const;
  float HeardPitch() const;
  float HeardVolume() const;

  std::array<OneShot, kMaxOneShots> OneShots;
  double Time = 0;
  std::uint64_t StartFrame = 0;
  std::uint32_t Generation = 0;  // of the current Clip play
  std::uint32_t Starts = 0;      // every play and one-shot takes the next number
  bool Playing = false;
  bool Paused = false;
  bool Tracked = false;
};

}  // namespace engine
