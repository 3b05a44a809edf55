/*
 * Checks the samples the audio mixer produces and how the service behaves with and without an
 * output device. The fixture tests play sources in a simulated world, step it so the mixer learns
 * of the change, then pull samples by hand and measure their peak. Two clocks are therefore in
 * play: stepping advances the game, pulling advances the mixer, and a test may run one far ahead
 * of the other. The remaining tests check the waveform function directly, and pick an SDL audio
 * driver through the environment before the service opens its device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/register.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;
using entourage::test::TestWorld;

constexpr int kRate = AudioDevice::kSampleRate;

// Takes absolute values so that a negative swing counts as much as a positive one; an empty buffer
// gives 0.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// What a headless world would send to the speakers, pulled from its mixer by hand.
class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    Audio = &InstallAudio(W.World);
  }
  AudioSource* MakeSource() {
    auto* source = W.Make("Speaker")->AddComponent<AudioSource>();
    source->PlayOnAwake = false;
    return source;
  }
  // Pulling moves the mixer's voices forward by the same stretch of time, which is why some tests
  // call it and drop the result.
  std::vector<float> Pull(double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    Audio->GetMixer().Mix(out, kRate);
    return out;
  }

  // Members are destroyed in reverse order, so the clips go before the world whose sources may
  // still refer to them.
  TestWorld W;
  AudioService* Audio = nullptr;
  std::unique_ptr<AudioClip> Tone = AudioClip::Create("Tone", 0.5f, EAudioWaveform::Sine, 440);
  std::unique_ptr<AudioClip> Quiet = AudioClip::Create("Quiet", 0.5f);
};

TEST_F(AudioOutputTest, PlayingToneIsHeardAtItsVolumeAndMutedOrSilentClipsAreNot) {
  struct Case {
    const char* What;
    bool Silent;
    float Volume;
    bool Mute;
    float ExpectedPeak;
  };
  // A 0.1 s pull holds 44 periods of the 440 Hz tone, enough for the peak to come within the
  // tolerance of the full level. Volume 4 expects the same peak as volume 1, so volume is capped
  // at one.
  for (const Case c : {Case{"full volume", false, 1, false, AudioMixer::kToneLevel},
                       Case{"half volume", false, 0.5f, false, 0.5f * AudioMixer::kToneLevel},
                       Case{"volume above one", false, 4, false, AudioMixer::kToneLevel},
                       Case{"muted", false, 1, true, 0}, Case{"silence clip", true, 1, false, 0}}) {
    AudioSource* source = MakeSource();
    source->Clip = c.Silent ? Quiet.get() : Tone.get();
    source->Volume = c.Volume;
    source->Mute = c.Mute;
    source->Play();
    W.Step();  // the mixer hears of it at the end of the frame
    EXPECT_NEAR(Peak(Pull(0.1)), c.ExpectedPeak, 1e-3) << c.What;
    // The source is removed and the world stepped before the next case, or its voice would add to
    // the next peak.
    W.World.Destroy(&source->GetSceneObject());
    W.Step();
  }
}

TEST_F(AudioOutputTest, GlobalPauseSilencesTheOutputAndResumesWhereTheToneWas) {
  AudioSource* source = MakeSource();
  source->Clip = Tone.get();
  source->Play();
  W.Step();
  Pull(0.1);
  // Read after the pull, so it is the position the tone must still have when the pause ends.
  const double at = Audio->GetMixer().Voices()[0].Time;

  Audio->SetGlobalPause(true);
  W.Step();
  EXPECT_EQ(Peak(Pull(0.2)), 0);
  // The paused voice stays in the mixer with its position frozen; dropping it would lose the place
  // to resume from.
  ASSERT_EQ(Audio->GetMixer().VoiceCount(), 1u);
  EXPECT_DOUBLE_EQ(Audio->GetMixer().Voices()[0].Time, at);

  Audio->SetGlobalPause(false);
  W.Step();
  EXPECT_GT(Peak(Pull(0.1)), 0.9f * AudioMixer::kToneLevel);
}

TEST_F(AudioOutputTest, ToneKeepsItsOwnPositionAcrossFramesAndEndsAtItsLength) {
  AudioSource* source = MakeSource();
  source->Clip = Tone.get();
  source->Play();
  W.Step();
  Pull(0.3);
  W.Step();  // the game's clock is far behind the mixer's: the tone must not jump back
  // The voice began one frame in, at 1/60 s, and the pull added 0.3 s. The game clock stands at
  // only two frames here, so copying it into the voice would replay sound already heard.
  EXPECT_NEAR(Audio->GetMixer().Voices()[0].Time, 0.3 + 1.0 / 60, 1e-6);

  const std::vector<float> tail = Pull(0.3);  // 0.2 s of tone, then its end
  // The voice is at about 0.317 s of 0.5 s, which leaves about 0.183 s of tone. The first 0.1 s
  // must be loud and everything from 0.21 s on silent; the stretch between holds the end and is
  // not checked.
  const std::vector<float> heard(tail.begin(), tail.begin() + kRate / 10);
  const std::vector<float> after(tail.begin() + kRate * 21 / 100, tail.end());
  EXPECT_GT(Peak(heard), 0.9f * AudioMixer::kToneLevel);
  EXPECT_EQ(Peak(after), 0);
  W.Step();  // the game has not ended the clip yet; the mixer must not start it over
  EXPECT_EQ(Peak(Pull(0.1)), 0);
}

TEST_F(AudioOutputTest, OneShotsSoundOverTheClip) {
  AudioSource* source = MakeSource();
  source->Clip = Tone.get();
  source->Play();
  source->PlayOneShot(Tone.get());
  source->PlayOneShot(Tone.get(), 0.5f);
  W.Step();
  EXPECT_EQ(Audio->GetMixer().VoiceCount(), 3u);
  // All three voices start in the same frame with the same tone, so their peaks line up and add: 1
  // + 1 + 0.5 = 2.5 tone levels.
  EXPECT_NEAR(Peak(Pull(0.1)), 2.5f * AudioMixer::kToneLevel, 1e-3);
  source->Stop();
  W.Step();
  EXPECT_EQ(Audio->GetMixer().VoiceCount(), 0u);
}

TEST(ToneTest, WaveformsSwingBetweenMinusOneAndOne) {
  struct Case {
    EAudioWaveform Wave;
    double Seconds;  // into a 1 Hz tone
    float Expected;
  };
  // At 1 Hz the seconds are also the phase. The sawtooth rises from -1, so 0.75 gives 2 × 0.75 - 1
  // = 0.5, and the sine at 3.25 equals the sine at 0.25 because whole periods drop out.
  for (const Case c :
       {Case{EAudioWaveform::Sine, 0.25, 1}, Case{EAudioWaveform::Sine, 0.75, -1},
        Case{EAudioWaveform::Square, 0.1, 1}, Case{EAudioWaveform::Square, 0.6, -1},
        Case{EAudioWaveform::Triangle, 0, 1}, Case{EAudioWaveform::Triangle, 0.5, -1},
        Case{EAudioWaveform::Sawtooth, 0, -1}, Case{EAudioWaveform::Sawtooth, 0.75, 0.5f},
        Case{EAudioWaveform::Silence, 0.25, 0}, Case{EAudioWaveform::Sine, 3.25, 1}}) {
    EXPECT_NEAR(ToneSample(c.Wave, 1, c.Seconds), c.Expected, 1e-5)
        << EnumName(c.Wave) << " at " << c.Seconds;
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : Name(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may not survive
    // the change.
    if (const char* old = std::getenv(name)) Old = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (Old.empty())
      ::unsetenv(Name);
    else
      ::setenv(Name, Old.c_str(), 1);
  }

 private:
  // Kept as a pointer, not a copy, so the name must outlive this object; the tests pass string
  // literals.
  const char* Name;
  std::string Old;
};

TEST(AudioDeviceTest, WithoutAnOutputTheGameRunsSilentlyAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  RegisterAudioTypes();
  LogCapture log;
  auto clip = AudioClip::Create("Tone", 0.25f, EAudioWaveform::Sine, 440);
  // Two worlds run under one log capture, so the single expected message shows that neither a
  // second world nor the extra OpenDevice call repeats it.
  for (int run = 0; run < 2; ++run) {
    TestWorld w;
    AudioService& audio = InstallAudio(w.World, true);
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(audio.OpenDevice());
    auto* source = w.Make("Speaker")->AddComponent<AudioSource>();
    source->PlayOneShot(clip.get());
    // The clip lasts 0.25 s, or 15 frames: still playing after 10 and over after 20, timed by the
    // game alone.
    w.Step(10);
    EXPECT_TRUE(source->IsPlaying());
    w.Step(10);
    EXPECT_FALSE(source->IsPlaying());
  }
  EXPECT_EQ(log.Count("no output device"), 1);
}

TEST(AudioDeviceTest, WithAnOutputSourcesKeepTheGameClock) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  RegisterAudioTypes();
  auto clip = AudioClip::Create("Tone", 0.25f, EAudioWaveform::Sine, 440);
  TestWorld w;
  AudioService& audio = InstallAudio(w.World, true);
  EXPECT_TRUE(audio.HasDevice()) << "the dummy driver always opens";
  auto* source = w.Make("Speaker")->AddComponent<AudioSource>();
  source->Clip = clip.get();
  source->Loop = true;
  source->Play();
  source->PlayOneShot(clip.get());
  audio.SetGlobalPause(true);
  // Under the pause 30 frames pass without using up any of the clip. The next 30 cover two loop
  // rounds, and after looping is turned off at most one round of 15 frames is left, which 20
  // frames outlast.
  w.Step(30);
  audio.SetGlobalPause(false);
  w.Step(30);
  EXPECT_TRUE(source->IsPlaying());
  source->Loop = false;
  w.Step(20);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
