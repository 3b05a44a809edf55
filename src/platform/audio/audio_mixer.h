// The mixer: what the sound output hears. It knows nothing of components; once a frame the
// audio service hands it the voices that should sound (one per playing clip of every source),
// and the output pulls samples from it. A voice keeps its own playback position between
// hand-overs, so a tone never jumps when the game's clock and the device's clock drift.
// Not thread-safe by itself: with a device open, every call goes under the device lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/audio_clip.h"

namespace engine {

struct AudioVoice {
  std::uint64_t Key = 0;         // which source and which of its clips
  std::uint32_t Generation = 0;  // changes each time that clip starts over
  EAudioWaveform Waveform = EAudioWaveform::Silence;
  float Frequency = 0;
  float Length = 0;  // seconds
  float Gain = 0;    // volume, 0 when muted
  float Pitch = 1;
  double Time = 0;  // seconds into the clip when it is first handed over
  bool Loop = false;
  AudioClip::Samples Samples;  // a file clip's samples; null: the tone above
  int SampleRate = 0;          // of Samples
};

class AudioMixer {
 public:
  static constexpr size_t kMaxVoices = 64;
  // Keeps the sum of a few full-scale tones from clipping.
  static constexpr float kToneLevel = 0.25f;

  // Replaces the voice set. A voice already sounding (same key and generation) keeps its own
  // position; new ones start at the position given. Voices past kMaxVoices are not heard.
  void Sync(std::span<const AudioVoice> wanted);
  // While paused the output is silent and no voice moves on.
  void SetPaused(bool paused) { Paused = paused; }
  bool IsPaused() const { return Paused; }

  // Fills `out` with mono samples at `sample_rate` and moves the voices on. No allocation, no
  // logging: the output calls this from its own thread.
  void Mix(std::span<float> out, int sample_rate);

  size_t VoiceCount() const { return Count; }
  std::span<const AudioVoice> Voices() const { return {Current.data(), Count}; }

 private:
  std::array<AudioVoice, kMaxVoices> Current{};
  std::array<AudioVoice, kMaxVoices> Next{};
  size_t Count = 0;
  bool Paused = false;
};

}  // namespace engine
