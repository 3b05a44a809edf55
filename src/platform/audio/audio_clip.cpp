#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"

namespace engine {

void AudioClip::Describe(Fields& f) {
  f("Length", Length);
  f("Waveform", Waveform);
  f("Frequency", Frequency);
  f("File", File);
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
  if (IsFileClip()) {
    LoadFile();
    return FileLength;
  }
  if (Length >= 0 && std::isfinite(Length)) return Length;
  Report("Length", Length, "0");
  return 0;
}

float AudioClip::GetFrequency() const {
  if (Frequency >= 0 && std::isfinite(Frequency)) return Frequency;
  Report("Frequency", Frequency, "silence");
  return 0;
}

const AudioClip::Samples& AudioClip::GetSamples() const {
  LoadFile();
  return Data;
}

void AudioClip::LoadFile() const {
  if (Loaded || File.empty()) return;
  Loaded = true;
  const std::string path =
      (std::filesystem::path(Folders::Global().GetPackageFolder()) / File).string();
  auto fail = [&](const std::string& why) {
    const std::string asset = GetAssetName().empty() ? std::string("(made in code)")
                                                     : "assets/" + GetAssetName() + ".json";
    Log::Error(asset + ": AudioClip \"" + GetName() + "\": field File \"" + File + "\": " + why +
               "; the clip is silent");
  };
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) {
    fail(std::string("cannot be read as WAV (") + SDL_GetError() + ")");
    return;
  }
  const int channels = spec.channels;
  const bool s16 = spec.format == AUDIO_S16LSB;
  const bool u8 = spec.format == AUDIO_U8;
  if ((!s16 && !u8) || channels < 1 || channels > 2 || spec.freq <= 0) {
    SDL_FreeWAV(buffer);
    fail("not 8- or 16-bit PCM in one or two channels");
    return;
  }
  const size_t frame_bytes = static_cast<size_t>(channels) * (s16 ? 2 : 1);
  const size_t frames = bytes / frame_bytes;
  auto samples = std::make_shared<std::vector<float>>(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const Uint8* p = buffer + i * frame_bytes + static_cast<size_t>(c) * (s16 ? 2 : 1);
      if (s16) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        sum += static_cast<float>(v) / 32768.0f;
      } else {
        sum += (static_cast<float>(*p) - 128.0f) / 128.0f;
      }
    }
    (*samples)[i] = sum / static_cast<float>(channels);
  }
  SDL_FreeWAV(buffer);
  SampleRate = spec.freq;
  FileLength = static_cast<float>(frames) / static_cast<float>(spec.freq);
  Data = std::move(samples);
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
