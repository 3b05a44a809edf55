// A sound the game can play. We ship no sound files: a clip is a synthesized tone (or silence)
// of a given length, described in data like any other asset:
//   content/assets/RewardPing.json  {"type": "AudioClip", "Length": 0.3, "Waveform": "Sine",
//                                    "Frequency": 880}
// The clip's name is its asset name.
#pragma once

#include <memory>
#include <string>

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

 private:
  void Report(const char* field, float value, const char* fallback) const;
  mutable bool Reported = false;
};

// One sample of a tone, in [-1, 1], `seconds` into it.
float ToneSample(EAudioWaveform waveform, float frequency, double seconds);

}  // namespace engine
