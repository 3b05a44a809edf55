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

constexpr int kRate = AudioDevice::kSampleRate;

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
  std::vector<float> Pull(double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    Audio->GetMixer().Mix(out, kRate);
    return out;
  }
  TestWorld W;
  AudioService* Audio = nullptr;
  AudioSource* Source = nullptr;
};

TEST_F(WavClipTest, TheGamesSoundsAreHeardAndTheSoundSwitchSilencesThem) {
  for (const char* file : {"sounds/coin.wav", "sounds/win.wav", "sounds/tap.wav"}) {
    SCOPED_TRACE(file);
    auto clip = FileClip("clip", file);
    EXPECT_GT(clip->GetLength(), 0.03f);
    ASSERT_NE(clip->GetSamples(), nullptr);
    Source->PlayOneShot(clip.get());
    W.Step();
    EXPECT_GT(Peak(Pull(0.03)), 0.1f);
    Audio->SetGlobalPause(true);
    W.Step();
    EXPECT_EQ(Peak(Pull(0.03)), 0.0f);
    Audio->SetGlobalPause(false);
    Source->Stop();
    W.Step();
  }
}

TEST_F(WavClipTest, AMissingOrDamagedFileIsOneLineAndASilentEmptyClip) {
  const fs::path bad =
      fs::temp_directory_path() / ("entourage-bad-" + std::to_string(::getpid()) + ".wav");
  std::ofstream(bad) << "RIFF this is not a sound";
  for (const std::string& file : {std::string("sounds/no-such.wav"), bad.string()}) {
    SCOPED_TRACE(file);
    LogCapture log;
    auto clip = FileClip("Broken", file);
    EXPECT_EQ(clip->GetLength(), 0.0f);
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
  const char* Name;
  std::string Old;
};

// What the disk driver wrote while the menu loop played for a while of real time.
std::vector<float> RecordMenuLoop(bool sound_on) {
  const fs::path out = fs::temp_directory_path() / ("entourage-disk-" + std::to_string(::getpid()) +
                                                    (sound_on ? "-on" : "-off"));
  fs::remove(out);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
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
    for (int i = 0; i < 20; ++i) {
      w.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::ifstream in(out, std::ios::binary);
  std::vector<float> samples;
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
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(Peak(off), 0.0f);
}

}  // namespace
}  // namespace engine
