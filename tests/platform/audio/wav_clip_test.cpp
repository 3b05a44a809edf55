// Clips from WAV files: the game's generated sounds are heard, a missing or damaged file is one
// log line and silence, and the sound output (SDL's disk driver) writes sound while the game's
// sound switch is on and silence while it is off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/register.h"
#include "platform/storage/folders.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;
using entourage::test::TestWorld;

namespace fs = std::filesystem;

// Pull sizes its buffer with this rate and also hands it to the mixer, so a length in seconds
// means the same on both sides.
constexpr int kRate = AudioDevice::kSampleRate;

// An empty list gives 0 as well, so a test that takes 0 for silence has to know first that there
// are samples.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::unique_ptr<AudioClip> FileClip(const std::string& name, const std::string& file) {
  auto clip = AudioClip::Create(name, 0);
  clip->File = file;
  return clip;
}

class WavClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    Folders::Global().SetPackageFolder(ENTOURAGE_CONTENT_DIR);
    Audio = &InstallAudio(W.World);
    Source = W.Make("Speaker")->AddComponent<AudioSource>();
    Source->PlayOnAwake = false;
  }
  // Asks the mixer directly for the next stretch of sound, so no device is needed and no real time
  // passes. The number of samples is the seconds times kRate with the fraction dropped.
  std::vector<float> Pull(double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    Audio->GetMixer().Mix(out, kRate);
    return out;
  }
  // Audio and Source below are borrowed pointers into what was set up in this world. Every test
  // gets a new fixture, and so a world of its own.
  TestWorld W;
  AudioService* Audio = nullptr;
  AudioSource* Source = nullptr;
};

TEST_F(WavClipTest, TheGamesSoundsAreHeardAndTheSoundSwitchSilencesThem) {
  for (const char* file : {"sounds/coin.wav", "sounds/win.wav", "sounds/tap.wav"}) {
    SCOPED_TRACE(file);
    auto clip = FileClip("clip", file);
    // The clip has to outlast the first pull of 0.03 s. Otherwise the silence checked after the
    // pause could simply be the end of the sound.
    EXPECT_GT(clip->GetLength(), 0.03f);
    ASSERT_NE(clip->GetSamples(), nullptr);
    Source->PlayOneShot(clip.get());
    // Each change to the source or the service is followed by a step before the next pull, so the
    // test never relies on a change reaching the mixer in the middle of a frame.
    W.Step();
    EXPECT_GT(Peak(Pull(0.03)), 0.1f);
    Audio->SetGlobalPause(true);
    W.Step();
    EXPECT_EQ(Peak(Pull(0.03)), 0.0f);
    Audio->SetGlobalPause(false);
    // Ends this sound before the next file's turn, so that the next peak comes from the next clip
    // alone.
    Source->Stop();
    W.Step();
  }
}

// `v` in `bytes` little-endian bytes.
std::string Le(uint32_t v, int bytes) {
  std::string out;
  // The lowest byte goes first whatever the machine's own order: 8000 is 0x1F40, so Le(8000, 2)
  // gives 40 1F.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A RIFF WAVE file from its chunks: {id, body}; the chunk sizes are written as given, or as
// `claimed` for the last chunk when it is not zero.
std::string Riff(const std::vector<std::pair<std::string, std::string>>& chunks,
                 uint32_t claimed = 0) {
  // The form name counts towards the size in the RIFF header, so it belongs to the body.
  std::string body = "WAVE";
  for (size_t i = 0; i < chunks.size(); ++i) {
    const auto& [id, data] = chunks[i];
    const bool last = i + 1 == chunks.size();
    // Only the written size changes with `claimed`; the data stays as it is. That is how a chunk
    // can announce 1000 bytes and hold 50.
    body += id + Le(last && claimed ? claimed : static_cast<uint32_t>(data.size()), 4) + data;
    // The padding byte is not part of the chunk's own size: "odd" is written as 3 but takes 4
    // bytes, and a reader that skips just 3 loses the next chunk.
    if (data.size() % 2) body += '\0';  // padded to an even size
  }
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string Format(int tag, int channels, int rate, int bits) {
  // Bytes in one frame over all channels: 2 channels of 16 bits give 4, and at 8000 frames a
  // second the byte rate is 32000.
  const int block = channels * bits / 8;
  return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) +
         Le(bits, 2);
}

TEST_F(WavClipTest, ChunksChannelsAndSampleSizesAreReadAndOtherFormatsRefused) {
  std::string stereo16;  // left at half scale, right silent: the mono mix is a quarter
  // The length 4 is needed because the text starts with a zero byte and would otherwise be empty.
  // The left sample 0x4000 is 16384 of 32768, or 0.5, and its mean with the silent right one is
  // 0.25. 100 frames at 8000 a second last 0.0125 s.
  for (int i = 0; i < 100; ++i) stereo16 += std::string("\x00\x40\x00\x00", 4);
  // 0xC0 is 192, and (192 - 128) / 128 is 0.5. 50 samples at 1000 a second last 0.05 s.
  const std::string mono8(50, static_cast<char>(0xC0));  // 8-bit is unsigned around 128
  struct Case {
    std::string Name;
    std::string File;
    float Length;  // 0: refused with one line
    float Sample;
  };
  // The refused float and three-channel files hold whole frames (16 of 4 bytes, 10 of 6 bytes), so
  // their format is the reason for the refusal and not a cut-off frame.
  const Case cases[] = {
      {"stereo 16-bit after an odd-sized chunk",
       Riff({{"LIST", "odd"}, {"fmt ", Format(1, 2, 8000, 16)}, {"data", stereo16}}), 0.0125f,
       0.25f},
      {"mono 8-bit", Riff({{"fmt ", Format(1, 1, 1000, 8)}, {"data", mono8}}), 0.05f, 0.5f},
      {"a data chunk longer than the file keeps what is there",
       Riff({{"fmt ", Format(1, 1, 1000, 8)}, {"data", mono8}}, 1000), 0.05f, 0.5f},
      {"32-bit float", Riff({{"fmt ", Format(3, 1, 8000, 32)}, {"data", std::string(64, 0)}}), 0,
       0},
      {"three channels", Riff({{"fmt ", Format(1, 3, 8000, 16)}, {"data", std::string(60, 0)}}), 0,
       0},
      {"data before fmt", Riff({{"data", mono8}, {"fmt ", Format(1, 1, 1000, 8)}}), 0, 0},
      {"no data", Riff({{"fmt ", Format(1, 1, 1000, 8)}}), 0, 0},
  };
  const fs::path path =
      fs::temp_directory_path() / ("entourage-wav-" + std::to_string(::getpid()) + ".wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the clip reads them.
    std::ofstream(path, std::ios::binary) << c.File;
    // Starts before the clip exists and anew for each case, so the count below covers this file's
    // load only.
    LogCapture log;
    auto clip = FileClip("Made", path.string());
    EXPECT_NEAR(clip->GetLength(), c.Length, 1e-6f);
    if (c.Length > 0) {
      EXPECT_TRUE(log.Lines.empty());
      ASSERT_TRUE(clip->GetSamples());
      ASSERT_FALSE(clip->GetSamples()->empty());
      EXPECT_NEAR(clip->GetSamples()->front(), c.Sample, 1e-4f);
    } else {
      ASSERT_EQ(log.Lines.size(), 1u);
      EXPECT_NE(log.Lines[0].find("Made"), std::string::npos) << log.Lines[0];
    }
  }
  fs::remove(path);
}

TEST_F(WavClipTest, AMissingOrDamagedFileIsOneLineAndASilentEmptyClip) {
  const fs::path bad =
      fs::temp_directory_path() / ("entourage-bad-" + std::to_string(::getpid()) + ".wav");
  // The text has the RIFF mark but no WAVE mark at byte 8, so a check of the first four bytes
  // alone would let it through.
  std::ofstream(bad) << "RIFF this is not a sound";
  for (const std::string& file : {std::string("sounds/no-such.wav"), bad.string()}) {
    SCOPED_TRACE(file);
    LogCapture log;
    auto clip = FileClip("Broken", file);
    EXPECT_EQ(clip->GetLength(), 0.0f);
    // The second question must give the same answer without another log line: the failed load has
    // to be remembered.
    EXPECT_EQ(clip->GetLength(), 0.0f);
    Source->PlayOneShot(clip.get());
    W.Step(2);
    EXPECT_EQ(Peak(Pull(0.02)), 0.0f);
    EXPECT_FALSE(Source->IsPlaying());
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("File"), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[0].find("Broken"), std::string::npos) << log.Lines[0];
  }
  fs::remove(bad);
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : Name(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid after it.
    if (const char* old = std::getenv(name)) Old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (Old.empty())
      ::unsetenv(Name);
    else
      ::setenv(Name, Old.c_str(), 1);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* Name;
  std::string Old;
};

// What the disk driver wrote while the menu loop played for a while of real time.
std::vector<float> RecordMenuLoop(bool sound_on) {
  const fs::path out = fs::temp_directory_path() / ("entourage-disk-" + std::to_string(::getpid()) +
                                                    (sound_on ? "-on" : "-off"));
  // A file left by an earlier run must not be taken for this run's output.
  fs::remove(out);
  {
    // The variables are set before InstallAudio can open a device, and they outlive `w` because
    // locals are destroyed in reverse order. The block ends before the file is read, so the world
    // is gone by then.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv fiLe("SDL_DISKAUDIOFILE", out.string());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    RegisterAudioTypes();
    Folders::Global().SetPackageFolder(ENTOURAGE_CONTENT_DIR);
    TestWorld w;
    AudioService& audio = InstallAudio(w.World, true);
    if (!audio.HasDevice()) return {};
    auto clip = FileClip("Menu", "sounds/menu_loop.wav");
    auto* source = w.Make("Music")->AddComponent<AudioSource>();
    source->Clip = clip.get();
    source->Loop = true;
    source->Play();
    audio.SetGlobalPause(!sound_on);
    // The disk driver writes in real time, so the steps are spread over at least 200 ms.
    for (int i = 0; i < 20; ++i) {
      w.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::ifstream in(out, std::ios::binary);
  std::vector<float> samples;
  // The file is read as bare floats with no header; an incomplete one at the end is dropped.
  float s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  fs::remove(out);
  return samples;
}

TEST(WavOutputTest, TheDiskOutputCarriesSoundOnlyWhileTheSoundSwitchIsOn) {
  const std::vector<float> on = RecordMenuLoop(true);
  if (on.empty()) GTEST_SKIP() << "no disk audio driver on this machine";
  EXPECT_GT(Peak(on), 0.05f);
  const std::vector<float> off = RecordMenuLoop(false);
  // Without this check a run that wrote nothing would pass as silent.
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(Peak(off), 0.0f);
}

}  // namespace
}  // namespace engine
