/*
 * Puts two kinds of clip behind the same getters: a tone computed sample by sample, and a WAV file
 * decoded once into mono floats. The getters are const but load or log lazily and keep the outcome
 * in mutable members, so they belong on the game's thread; ToneSample holds no state and also
 * serves the mixer on the device's thread. A file goes through ReadWav, which finds the format and
 * the raw bytes, then LoadFile, which checks and converts them.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"

namespace engine {
namespace {

// A RIFF WAVE file's PCM samples and format.
struct WavData {
  int Channels = 0;
  int Rate = 0;
  int Bits = 0;
  bool Pcm = false;
  std::vector<std::uint8_t> Bytes;  // the data chunk, interleaved little-endian frames
};

// Builds the value from the last byte down, so the result does not depend on the machine's byte
// order: 80 BB 00 00 in hex becomes 0xBB80, which is 48000.
std::uint32_t ReadLe(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Reads the "fmt " and "data" chunks; other chunks are skipped. A data chunk that claims more
// than the file holds keeps what is there. Empty with `why` set when the file is no WAV.
std::optional<WavData> ReadWav(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "the file cannot be opened";
    return std::nullopt;
  }
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    why = "no RIFF WAVE header";
    return std::nullopt;
  }
  WavData wav;
  bool have_format = false;
  bool have_data = false;
  size_t at = 12;
  // Eight bytes are the chunk's tag and size; needing them all here also keeps body within the
  // file, so the subtraction below cannot wrap around.
  while (at + 8 <= file.size() && !have_data) {
    const std::uint8_t* chunk = file.data() + at;
    const size_t size = ReadLe(chunk + 4, 4);
    const size_t body = at + 8;
    const size_t available = std::min(size, file.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (available < 16) {
        why = "the fmt chunk is too short";
        return std::nullopt;
      }
      const std::uint8_t* f = file.data() + body;
      std::uint32_t tag = ReadLe(f, 2);
      // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format.
      if (tag == 0xFFFE && available >= 26) tag = ReadLe(f + 24, 2);
      wav.Pcm = tag == 1;
      wav.Channels = static_cast<int>(ReadLe(f + 2, 2));
      wav.Rate = static_cast<int>(ReadLe(f + 4, 4));
      wav.Bits = static_cast<int>(ReadLe(f + 14, 2));
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The walk ends at the data chunk, so a format that follows it would not be read.
      if (!have_format) {
        why = "the data chunk comes before the fmt chunk";
        return std::nullopt;
      }
      wav.Bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                       file.begin() + static_cast<std::ptrdiff_t>(body + available));
      have_data = true;
    }
    // Steps by the claimed size, not the clamped one: a 5-byte chunk at 12 puts the next at 12 + 8
    // + 5 + 1 = 26.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!have_format || !have_data) {
    why = have_format ? "no data chunk" : "no fmt chunk";
    return std::nullopt;
  }
  return wav;
}

}  // namespace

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
  // Playback asks for these values every frame, so one flag per clip, shared by both fields, keeps
  // the log to a single line.
  if (Reported) return;
  Reported = true;
  const std::string file =
      GetAssetName().empty() ? std::string("(made in code)") : "assets/" + GetAssetName() + ".json";
  Log::Error(file + ": AudioClip \"" + GetName() + "\": field " + field + " = " +
             std::to_string(value) + " is out of range; using " + fallback);
}

float AudioClip::GetLength() const {
  // A file clip ignores the Length field; after a failed load FileLength is still 0, so playback
  // ends at its first step.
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
  // Set before the read, so a bad file is tried and logged once; later calls return early with
  // Data still null.
  Loaded = true;
  const std::string path =
      (std::filesystem::path(Folders::Global().GetPackageFolder()) / File).string();
  auto fail = [&](const std::string& why) {
    const std::string asset = GetAssetName().empty() ? std::string("(made in code)")
                                                     : "assets/" + GetAssetName() + ".json";
    Log::Error(asset + ": AudioClip \"" + GetName() + "\": field File \"" + File + "\": " + why +
               "; the clip is silent");
  };
  std::string why;
  std::optional<WavData> wav = ReadWav(path, why);
  if (!wav) {
    fail("cannot be read as WAV (" + why + ")");
    return;
  }
  const int channels = wav->Channels;
  const bool s16 = wav->Pcm && wav->Bits == 16;
  const bool u8 = wav->Pcm && wav->Bits == 8;
  if ((!s16 && !u8) || channels < 1 || channels > 2 || wav->Rate <= 0) {
    fail("not 8- or 16-bit PCM in one or two channels");
    return;
  }
  const size_t frame_bytes = static_cast<size_t>(channels) * (s16 ? 2 : 1);
  // Integer division drops a partial last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
  // make 2 frames.
  const size_t frames = wav->Bytes.size() / frame_bytes;
  auto samples = std::make_shared<std::vector<float>>(frames);
  for (size_t i = 0; i < frames; ++i) {
    // Channels are averaged, not just added, so two full-scale channels stay in range: 0.5 and
    // -0.1 give 0.2.
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* p =
          wav->Bytes.data() + i * frame_bytes + static_cast<size_t>(c) * (s16 ? 2 : 1);
      if (s16) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        sum += static_cast<float>(v) / 32768.0f;
      } else {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 192
        // becomes 0.5.
        sum += (static_cast<float>(*p) - 128.0f) / 128.0f;
      }
    }
    (*samples)[i] = sum / static_cast<float>(channels);
  }
  SampleRate = wav->Rate;
  FileLength = static_cast<float>(frames) / static_cast<float>(wav->Rate);
  Data = std::move(samples);
}

float ToneSample(EAudioWaveform waveform, float frequency, double seconds) {
  const double cycles = static_cast<double>(frequency) * seconds;
  // Counting cycles in double and keeping the fraction preserves accuracy late in a long tone: 440
  // Hz at 0.0125 s is 5.5 cycles, so phase 0.5.
  const float phase = static_cast<float>(cycles - std::floor(cycles));  // [0, 1)
  switch (waveform) {
    case EAudioWaveform::Silence:
      return 0;
    case EAudioWaveform::Sine:
      return std::sin(2 * std::numbers::pi_v<float> * phase);
    case EAudioWaveform::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case EAudioWaveform::Triangle:
      // Falls from 1 at phase 0 to -1 at 0.5, then rises again; phase 0.25 gives 4 * 0.25 - 1 = 0.
      return 4 * std::fabs(phase - 0.5f) - 1;
    case EAudioWaveform::Sawtooth:
      return 2 * phase - 1;
  }
  return 0;
}

}  // namespace engine
