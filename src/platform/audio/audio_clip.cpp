#include "platform/audio/audio_clip.h"

#include <cmath>
#include <numbers>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"

namespace engine {

void AudioClip::Describe(Fields& f) {
  f("Length", Length);
  f("Waveform", Waveform);
  f("Frequency", Frequency);
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, float length,
                                             EAudioWaveform waveform, float frequency) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(std::move(name));
  clip->Length = length;
  clip->Waveform = waveform;
  clip->Frequency = frequency;
  return clip;
}

void AudioClip::Report(const char* field, float value, const char* fallback) const {
  if (Reported) return;
  Reported = true;
  const std::string file =
      GetAssetName().empty() ? std::string("(made in code)") : "assets/" + GetAssetName() + ".json";
  Log::Error(file + ": AudioClip \"" + GetName() + "\": field " + field + " = " +
             std::to_string(value) + " is out of range; using " + fallback);
}

float AudioClip::GetLength() const {
  if (Length >= 0 && std::isfinite(Length)) return Length;
  Report("Length", Length, "0");
  return 0;
}

float AudioClip::GetFrequency() const {
  if (Frequency >= 0 && std::isfinite(Frequency)) return Frequency;
  Report("Frequency", Frequency, "silence");
  return 0;
}

float ToneSample(EAudioWaveform waveform, float frequency, double seconds) {
  const double cycles = static_cast<double>(frequency) * seconds;
  const float phase = static_cast<float>(cycles - std::floor(cycles));  // [0, 1)
  switch (waveform) {
    case EAudioWaveform::Silence:
      return 0;
    case EAudioWaveform::Sine:
      return std::sin(2 * std::numbers::pi_v<float> * phase);
    case EAudioWaveform::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case EAudioWaveform::Triangle:
      return 4 * std::fabs(phase - 0.5f) - 1;
    case EAudioWaveform::Sawtooth:
      return 2 * phase - 1;
  }
  return 0;
}

}  // namespace engine
