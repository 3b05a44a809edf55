#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// A few milliseconds of fade at both ends of a one-shot tone, so it starts and ends without a
// click.
constexpr double kEdgeSeconds = 0.005;

float Edge(const AudioVoice& v) {
  if (v.Loop) return 1;
  const double edge = std::min(v.Time, static_cast<double>(v.Length) - v.Time);
  return edge >= kEdgeSeconds ? 1.0f : static_cast<float>(std::max(edge, 0.0) / kEdgeSeconds);
}

}  // namespace

void AudioMixer::Sync(std::span<const AudioVoice> wanted) {
  const size_t n = std::min(wanted.size(), kMaxVoices);
  for (size_t i = 0; i < n; ++i) {
    AudioVoice v = wanted[i];
    for (size_t j = 0; j < Count; ++j) {
      if (Current[j].Key == v.Key && Current[j].Generation == v.Generation) {
        v.Time = Current[j].Time;
        break;
      }
    }
    Next[i] = v;
  }
  std::swap(Current, Next);
  Count = n;
}

void AudioMixer::Mix(std::span<float> out, int sample_rate) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (Paused || sample_rate <= 0) return;
  const double tick = 1.0 / sample_rate;
  for (size_t i = 0; i < Count; ++i) {
    AudioVoice& v = Current[i];
    const double step = tick * v.Pitch;
    const std::vector<float>* data = v.Samples.get();
    const bool audible =
        v.Gain > 0 && (data ? !data->empty() : v.Waveform != EAudioWaveform::Silence);
    for (float& sample : out) {
      // An ended voice stays put (and silent) until the game drops it: it never starts over.
      if (v.Length <= 0 || (!v.Loop && v.Time >= v.Length)) break;
      if (audible && data) {
        const size_t at = std::min(data->size() - 1, static_cast<size_t>(v.Time * v.SampleRate));
        sample += v.Gain * (*data)[at];
      } else if (audible) {
        sample += v.Gain * kToneLevel * Edge(v) * ToneSample(v.Waveform, v.Frequency, v.Time);
      }
      v.Time += step;
      if (v.Loop && v.Time >= v.Length) v.Time = std::fmod(v.Time, static_cast<double>(v.Length));
    }
  }
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace engine
