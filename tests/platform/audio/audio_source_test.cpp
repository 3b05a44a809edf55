/*
 * Checks the playback state that game code sees on an audio source: whether it plays, where it is
 * in its clip, and when it ends. Time comes from stepping a simulated world at 60 frames per
 * second with no output device, so durations are counted in frames and half a second is 30. The
 * fixture builds sources while their object is inactive and wakes them once configured. Tests on
 * data files write a temporary content folder first, then create a world on it and look at what
 * was loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/register.h"
#include "platform/engine/fields.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;
using entourage::test::TestWorld;

constexpr double kFrame = 1.0 / 60.0;  // the test world's simulated step

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    Audio = &InstallAudio(W.World);
  }

  // A source configured before it wakes; PlayOnAwake is off unless the setup turns it on.
  AudioSource* MakeSource(AudioClip* clip, const std::function<void(AudioSource&)>& setup = {}) {
    SceneObject* object = W.Make("Speaker");
    // The object is inactive while the component is added and set up, so waking sees the final
    // settings. Otherwise PlayOnAwake or Loop set in the setup could come too late.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->Clip = clip;
    source->PlayOnAwake = false;
    if (setup) setup(*source);
    object->SetActive(true);
    return source;
  }

  // Frames stepped until the source stops playing (capped).
  int FramesUntilSilent(AudioSource& source, int cap = 1000) {
    // A source that is silent or paused at the start gives 0. Reaching the cap means it never
    // stopped, which the callers' upper bounds then turn into a failure rather than an endless
    // loop.
    int frames = 0;
    while (source.IsPlaying() && frames < cap) {
      W.Step();
      ++frames;
    }
    return frames;
  }

  TestWorld W;
  AudioService* Audio = nullptr;
  std::unique_ptr<AudioClip> HalfSecond =
      AudioClip::Create("HalfSecond", 0.5f, EAudioWaveform::Sine, 440);
  std::unique_ptr<AudioClip> Quarter = AudioClip::Create("Quarter", 0.25f);
};

TEST_F(AudioSourceTest, PlayingClipFollowsTheGameClockAndEndsAtItsLength) {
  AudioSource* source = MakeSource(HalfSecond.get());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->GetTime(), 0);
  // The checks fall at frames 12, 28 and 32, on either side of the end at frame 30, so rounding in
  // the summed frame times cannot decide the result.
  W.Step(12);
  EXPECT_NEAR(source->GetTime(), 12 * kFrame, 1e-5);
  W.Step(16);
  EXPECT_TRUE(source->IsPlaying());
  W.Step(4);
  EXPECT_FALSE(source->IsPlaying());
  // The position goes back to 0 at the end instead of staying at the clip's length.
  EXPECT_FLOAT_EQ(source->GetTime(), 0);
  EXPECT_EQ(source->Clip.Get(), HalfSecond.get()) << "the clip stays assigned after it ends";
}

TEST_F(AudioSourceTest, PitchScalesHowFastTheClipRuns) {
  struct Case {
    float Pitch;
    int Frames;  // 0.5 s at 60 frames per second, divided by the pitch
  };
  // Pitch 5 is capped at 3, so it takes 30 / 3 = 10 frames and not 6. One extra frame is allowed
  // because the summed steps may fall just short of the clip's length.
  for (const Case c : {Case{1, 30}, Case{2, 15}, Case{0.5f, 60}, Case{5, 10} /* heard as 3 */}) {
    AudioSource* source = MakeSource(HalfSecond.get(), [&](AudioSource& s) { s.Pitch = c.Pitch; });
    source->Play();
    const int frames = FramesUntilSilent(*source);
    EXPECT_GE(frames, c.Frames) << "pitch " << c.Pitch;
    EXPECT_LE(frames, c.Frames + 1) << "pitch " << c.Pitch;
    W.World.Destroy(&source->GetSceneObject());
  }
}

TEST_F(AudioSourceTest, LoopingClipWrapsAround) {
  AudioSource* source = MakeSource(HalfSecond.get(), [](AudioSource& s) { s.Loop = true; });
  source->Play();
  W.Step(45);
  EXPECT_TRUE(source->IsPlaying());
  // 45 frames are 0.75 s, one round of 0.5 s plus 0.25 s. The overshoot must carry into the next
  // round and not be dropped at the wrap.
  EXPECT_NEAR(source->GetTime(), 45 * kFrame - 0.5, 1e-4);
  W.Step(600);
  EXPECT_TRUE(source->IsPlaying());
  source->Loop = false;  // the current round is the last
  // Whatever the position, no more than one full round of 30 frames can remain, plus one for
  // rounding.
  EXPECT_LE(FramesUntilSilent(*source), 31);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  AudioSource* source = MakeSource(HalfSecond.get());
  source->Play();
  W.Step(20);
  source->Play();
  EXPECT_FLOAT_EQ(source->GetTime(), 0);
  // A restart needs all 30 frames again; had the second Play been ignored, about 10 would be left.
  EXPECT_GE(FramesUntilSilent(*source), 30);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlayingUntilTheLastEnds) {
  AudioSource* source = MakeSource(nullptr);
  source->PlayOneShot(HalfSecond.get());
  W.Step(15);
  source->PlayOneShot(HalfSecond.get(), 0.5f);
  EXPECT_EQ(source->Clip.Get(), nullptr) << "a one-shot does not change the source's clip";
  // The first shot ends at frame 30 and the second, started at frame 15, at frame 45. The checks
  // at frames 35 and 47 therefore see one shot left, then none.
  W.Step(20);  // the first has ended, the second is 20 frames in
  EXPECT_TRUE(source->IsPlaying());
  // The position belongs to the source's own clip, so one-shots do not move it.
  EXPECT_FLOAT_EQ(source->GetTime(), 0);
  W.Step(12);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotOverAPlayingClipLeavesTheClipRunning) {
  AudioSource* source = MakeSource(HalfSecond.get());
  source->Play();
  source->PlayOneShot(Quarter.get());
  // By frame 20 the 15-frame one-shot is over, and the clip's position shows it was neither
  // restarted nor replaced.
  W.Step(20);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->GetTime(), 20 * kFrame, 1e-5);
  // More one-shots than slots: the newest always sounds, nothing breaks.
  for (int i = 0; i < AudioSource::kMaxOneShots * 2; ++i) source->PlayOneShot(Quarter.get());
  // This is frame 32, past the clip's end at frame 30, so what still plays can only be the newly
  // added one-shots, 12 frames into their 15.
  W.Step(12);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
  AudioSource* source = MakeSource(HalfSecond.get(), [](AudioSource& s) { s.Loop = true; });
  source->Play();
  source->PlayOneShot(HalfSecond.get());
  W.Step(5);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->GetTime(), 0);
  // The service updates its tracking as the world steps, so the count is read after a couple of
  // frames.
  W.Step(2);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Audio->TrackedCount(), 0u);
}

TEST_F(AudioSourceTest, PausedSourceReportsNotPlayingAndResumesWhereItWas) {
  AudioSource* source = MakeSource(HalfSecond.get());
  source->Play();
  W.Step(12);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  // A paused source and a finished one both report not playing; this flag tells them apart.
  EXPECT_TRUE(source->IsPaused());
  const float at = source->GetTime();
  W.Step(100);
  EXPECT_FLOAT_EQ(source->GetTime(), at);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  const int rest = FramesUntilSilent(*source);
  // 12 of the 30 frames were used before the pause, so 18 remain however long it lasted, with one
  // more allowed for rounding.
  EXPECT_GE(rest, 18);
  EXPECT_LE(rest, 19);
}

TEST_F(AudioSourceTest, GlobalPauseFreezesTimeWhilePlayingSourcesStillReportPlaying) {
  AudioSource* clip_source = MakeSource(HalfSecond.get());
  AudioSource* shot_source = MakeSource(nullptr);
  clip_source->Play();
  W.Step(12);
  const float at = clip_source->GetTime();

  Audio->SetGlobalPause(true);
  EXPECT_TRUE(Audio->IsGlobalPaused());
  shot_source->PlayOneShot(Quarter.get());
  W.Step(300);
  // Unlike a source's own pause, the global one leaves sources reporting that they play, so code
  // that waits for a sound to end does not take the pause for the end.
  EXPECT_TRUE(clip_source->IsPlaying());
  EXPECT_TRUE(shot_source->IsPlaying()) << "a one-shot started under the pause waits for it";
  EXPECT_FLOAT_EQ(clip_source->GetTime(), at);

  Audio->SetGlobalPause(false);
  const int rest = FramesUntilSilent(*clip_source);
  EXPECT_GE(rest, 18);
  EXPECT_LE(rest, 19);
  // The one-shot needs 15 frames after the pause and the clip 18 or 19, so it is over by the time
  // the clip ends.
  EXPECT_FALSE(shot_source->IsPlaying());
}

// The pooled sound object's rule: once its source has been seen playing, the first tick that
// finds it silent hands the object back (counted here instead of a pool).
class PooledSoundHolder : public Component {
  ENGINE_TYPE(PooledSoundHolder)
 public:
  Ref<AudioSource> Source;
  // Set once the source has been seen playing, so that a source not yet started does not count as
  // finished.
  bool PlayedOnce = false;
  int Released = 0;
  void OnFrameTick() override {
    if (!Source) return;
    if (Source->IsPlaying()) {
      PlayedOnce = true;
    } else if (PlayedOnce) {
      ++Released;
      // Clearing the flag keeps the following silent ticks from releasing again and readies the
      // holder for another play.
      PlayedOnce = false;
    }
  }
};

TEST_F(AudioSourceTest, PooledOneShotPlayedWithSoundOffIsReleasedOnceAfterItsClipEnds) {
  AudioSource* source = MakeSource(nullptr);
  auto* holder = source->GetSceneObject().AddComponent<PooledSoundHolder>();
  holder->Source = source;
  Audio->SetGlobalPause(true);  // the player switched sound off
  source->PlayOneShot(Quarter.get());
  // 60 frames are four times the clip's length, so a one-shot that ran on under the pause would
  // have been released here.
  W.Step(60);
  EXPECT_TRUE(holder->PlayedOnce) << "the holder must see the source playing, or it never lets go";
  EXPECT_EQ(holder->Released, 0);
  Audio->SetGlobalPause(false);
  W.Step(30);
  EXPECT_EQ(holder->Released, 1);
  // Another 30 silent frames check that the release is not repeated.
  W.Step(30);
  EXPECT_EQ(holder->Released, 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
  AudioSource* source = MakeSource(HalfSecond.get(), [](AudioSource& s) {
    s.PlayOnAwake = true;
    s.Loop = true;
  });
  // Activation alone starts the clip; no frame has been stepped yet. The same holds for stopping
  // and for starting again below.
  EXPECT_TRUE(source->IsPlaying());
  source->GetSceneObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->GetSceneObject().SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());

  // The capture begins after the earlier activations, so the message it finds comes from the
  // refused Play.
  LogCapture log;
  source->Play();  // a disabled source cannot play
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.Contains("cannot play"));
}

TEST_F(AudioSourceTest, DestroyedSourcesAndClipsDropOut) {
  // The clip lasts 5 s and the test steps three frames, so reaching its end cannot explain why the
  // source stops.
  auto doomed_clip = AudioClip::Create("Doomed", 5);
  AudioSource* kept = MakeSource(doomed_clip.get());
  AudioSource* doomed = MakeSource(HalfSecond.get());
  kept->Play();
  doomed->Play();
  W.Step();
  EXPECT_EQ(Audio->TrackedCount(), 2u);
  W.World.Destroy(&doomed->GetSceneObject());
  doomed_clip.reset();
  // The service drops the destroyed source and the source without a clip while the world steps.
  // From the Destroy call on, the doomed pointer must not be used.
  W.Step(2);
  EXPECT_EQ(Audio->TrackedCount(), 0u);
  EXPECT_FALSE(kept->IsPlaying()) << "a source whose clip is gone stops";
}

TEST_F(AudioSourceTest, InstallingTwiceGivesTheSameServiceWithoutADevice) {
  EXPECT_EQ(&InstallAudio(W.World), Audio);
  EXPECT_FALSE(Audio->HasDevice());
  AudioSource* source = MakeSource(Quarter.get());
  source->Play();
  // Without a device the game clock still ends the clip: 0.25 s is 15 frames, plus one for
  // rounding.
  EXPECT_LE(FramesUntilSilent(*source), 16);
}

// A content folder written for one test and removed after it.
class ContentDir {
 public:
  ContentDir() {
    // The process id keeps test runs side by side out of each other's folder. Within one process
    // the path is the same each time, so two of these must not be alive at once.
    Path =
        std::filesystem::temp_directory_path() / ("entourage-audio-" + std::to_string(::getpid()));
    for (const char* d : {"scenes", "prefabs", "assets"})
      std::filesystem::create_directories(Path / d);
    // Comes after the folders are created, since opening a file does not create its parent folder.
    Write("build.json", R"({"scenes": ["Main"]})");
  }
  ~ContentDir() { std::filesystem::remove_all(Path); }
  void Write(const std::string& relative, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // world reads it.
    std::ofstream(Path / relative) << text;
  }
  std::string Dir() const { return Path.string(); }

 private:
  std::filesystem::path Path;
};

TEST(AudioContentTest, ClipsAndSourcesLoadFromDataFiles) {
  RegisterAudioTypes();
  ContentDir dir;
  dir.Write("assets/Ping.json",
            R"({"type": "AudioClip", "Length": 0.25, "Waveform": "Square", "Frequency": 880})");
  dir.Write("scenes/Main.json", R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "Clip": "asset:Ping", "Volume": 0.5, "Pitch": 2, "Loop": true, "Mute": true}]}]})");
  // The world is declared after the folder and so is destroyed first, before its files are
  // removed. The files must already be written when the scene loads.
  TestWorld w(dir.Dir());
  InstallAudio(w.World);
  ASSERT_TRUE(w.World.LoadSceneNow("Main"));

  // The asset goes by its file name without the extension, and the source's "asset:Ping" must
  // resolve to this same object, as the pointer comparison below checks.
  auto* ping = dynamic_cast<AudioClip*>(w.World.GetContent().GetAsset("Ping"));
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->GetName(), "Ping");
  EXPECT_FLOAT_EQ(ping->GetLength(), 0.25f);
  EXPECT_EQ(ping->Waveform, EAudioWaveform::Square);
  EXPECT_FLOAT_EQ(ping->GetFrequency(), 880);

  SceneObject* speaker = w.World.FindByPath("/Speaker");
  ASSERT_NE(speaker, nullptr);
  auto* source = speaker->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Clip.Get(), ping);
  EXPECT_FLOAT_EQ(source->Volume, 0.5f);
  EXPECT_TRUE(source->Loop);
  EXPECT_TRUE(source->Mute);
  EXPECT_TRUE(source->IsPlaying()) << "PlayOnAwake is on by default";
  // At pitch 2 the 0.25 s clip takes under 8 frames, so playing after 60 shows that Loop was read
  // from the data. Mute does not stop it either, as it silences the sound and not the clock.
  w.Step(60);
  EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioContentTest, ClipWithABadLengthPlaysAsEmptyAndIsReportedOnce) {
  RegisterAudioTypes();
  ContentDir dir;
  dir.Write("assets/Broken.json", R"({"type": "AudioClip", "Length": -2, "Waveform": "Sine"})");
  TestWorld w(dir.Dir());
  AudioService& audio = InstallAudio(w.World);
  // The capture starts before the asset is fetched, so a report made on loading is counted
  // together with one made on playing.
  LogCapture log;
  auto* broken = dynamic_cast<AudioClip*>(w.World.GetContent().GetAsset("Broken"));
  // A bad length does not make loading fail; the clip exists and ends at once when played.
  ASSERT_NE(broken, nullptr);
  SceneObject* object = w.Make("Speaker");
  auto* source = object->AddComponent<AudioSource>();
  source->Clip = broken;
  source->Play();
  w.Step(2);
  EXPECT_FALSE(source->IsPlaying());
  // The second Play checks that the bad file is not reported again.
  source->Play();
  w.Step(2);
  EXPECT_EQ(log.Count("assets/Broken.json"), 1);
  EXPECT_TRUE(log.Contains("field Length"));
  EXPECT_EQ(audio.TrackedCount(), 0u);
}

}  // namespace
}  // namespace engine
