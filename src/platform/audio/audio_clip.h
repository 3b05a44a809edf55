// A sound the game can play: a synthesized tone (or silence) of a given length, or a WAV file
// of the content folder, described in data like any other asset:
//   content/assets/RewardPing.json  {"type": "AudioClip", "Length": 0.3, "Waveform": "Sine",
//                                    "Frequency": 880}
//   content/assets/SoundCoin.json   {"type": "AudioClip", "File": "sounds/coin.wav"}
// A file clip takes its length from the file (8- or 16-bit PCM, mono or stereo, any rate). A
// file that is missing or damaged is one log line and a silent, empty clip.
// The clip's name is its asset name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/enum_info.h"

namespace engine {

ENGINE_ENUM(EAudioWaveform, Silence, Sine, Square, Triangle, Sawtooth)

class AudioClip : public DataAsset {
  ENGINE_TYPE(AudioClip)
 public:
  float Length = 1;  // seconds
  EAudioWaveform Waveform = EAudioWaveform::Silence;
  float Frequency = 440;  // Hz
  std::string File;       // relative to the content folder; empty: the tone above

  // The samples of a file clip, mono, at GetSampleRate(); shared so the sound output can keep
  // reading them while the clip goes away.
  using Samples = std::shared_ptr<const std::vector<float>>;

  void Describe(Fields& f) override;

  // A clip made in code (tests, generated feedback sounds).
  static std::unique_ptr<AudioClip> Create(std::string name, float length,
                                           EAudioWaveform waveform = EAudioWaveform::Silence,
                                           float frequency = 440);

  // The length playback uses: a negative or non-numeric Length plays as an empty clip, and is
  // reported once, naming the asset file and the field.
  float GetLength() const;
  // The frequency the tone uses; a bad Frequency is silence, reported the same way.
  float GetFrequency() const;
  bool IsFileClip() const { return !File.empty(); }
  // Reads a file clip's samples now (the sound service does it when a scene loads), so its
  // first play does not.
  void Preload() const {
    if (IsFileClip()) LoadFile();
  }
  // Loads the file on first use (main thread); null for a tone clip or a file that failed.
  const Samples& GetSamples() const;
  int GetSampleRate() const { return SampleRate; }

 private:
  void Report(const char* field, float value, const char* fallback) const;
  void LoadFile() const;
  mutable bool Reported = false;
  mutable bool Loaded = false;
  mutable Samples Data;
  mutable int SampleRate = 0;
  mutable float FileLength = 0;
};

// One sample of a tone, in [-1, 1], `seconds` into it.
float ToneSample(EAudioWaveform waveform, float frequency, double seconds);

}  // namespace engine
