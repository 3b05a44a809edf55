/*
 * Tracks what one source is playing: a main clip and a fixed set of one-shot slots, each with its
 * own position. Starting a clip puts the source on the audio service's list; the service then
 * calls Advance once a frame unless globally paused, drops the source when HasWork turns false,
 * and gathers voices for the mixer through CollectVoices. Pausing, pitch and volume apply to the
 * main clip and the one-shots alike.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_service.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 3;

// Moves a clip position on; false once a clip that does not loop has reached its end.
bool Move(double& time, double step, double length, bool loop) {
  time += step;
  if (time < length) return true;
  // The length check keeps an empty looping clip from reaching fmod with 0; it ends instead. With
  // length 1, 0.9 moved by 0.3 wraps to 0.2, keeping the overshoot.
  if (loop && length > 0) {
    time = std::fmod(time, length);
    return true;
  }
  time = 0;
  return false;
}

}  // namespace

void AudioSource::Describe(Fields& f) {
  f("Clip", Clip);
  f("Volume", Volume);
  f("Pitch", Pitch);
  f("Loop", Loop);
  f("PlayOnAwake", PlayOnAwake);
  f("Mute", Mute);
}

void AudioSource::OnActivate() {
  if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

std::uint64_t AudioSource::CurrentFrame() const { return GetWorld().GetTime().GetFrameCount(); }

void AudioSource::Track() {
  if (Tracked) return;
  if (AudioService* service = GetWorld().GetService<AudioService>()) {
    service->Track(*this);
    return;
  }
  static bool reported = false;
  if (!reported) {
    reported = true;
    Log::Error("AudioSource on \"" + GetSceneObject().GetPath() +
               "\": no audio service is installed (InstallAudio), so sources never move on");
  }
}

void AudioSource::Play() {
  if (!Clip) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + GetSceneObject().GetPath() +
                 "\": cannot play while its object is inactive or it is disabled");
    return;
  }
  Playing = true;
  Paused = false;
  Time = 0;
  StartFrame = CurrentFrame();
  // A new number tells the mixer this is a restart, so it takes Time from here instead of keeping
  // the position of the voice with the same key.
  Generation = ++Starts;
  Track();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volume_scale) {
  if (!clip) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + GetSceneObject().GetPath() +
                 "\": cannot play a one-shot while its object is inactive or it is disabled");
    return;
  }
  auto remaining = [](const OneShot& s) {
    return s.Active && s.Clip ? s.Clip->GetLength() - s.Time : -1.0;
  };
  // Takes the first free slot; with none free, the one-shot nearest its end gives way: with 0.8,
  // 0.2 and 0.5 s left, the second is replaced.
  OneShot* slot = &OneShots[0];
  for (OneShot& s : OneShots) {
    if (!s.Active) {
      slot = &s;
      break;
    }
    if (remaining(s) < remaining(*slot)) slot = &s;
  }
  slot->Clip = clip;
  slot->VolumeScale = volume_scale >= 0 ? volume_scale : 0;  // also NaN
  slot->Time = 0;
  slot->StartFrame = CurrentFrame();
  slot->Generation = ++Starts;
  slot->Active = true;
  Track();
}

void AudioSource::Stop() {
  Playing = false;
  Paused = false;
  Time = 0;
  for (OneShot& s : OneShots) {
    s.Active = false;
    s.Clip = nullptr;
  }
}

void AudioSource::Pause() {
  // An idle source is not marked, or a later one-shot, which does not clear the flag, would start
  // paused.
  if (HasWork()) Paused = true;
}

void AudioSource::UnPause() { Paused = false; }

bool AudioSource::HasWork() const {
  return Playing ||
         std::any_of(OneShots.begin(), OneShots.end(), [](const OneShot& s) { return s.Active; });
}

bool AudioSource::IsPlaying() const { return !Paused && HasWork(); }

// A zero, negative or NaN pitch gives 0, which holds clips where they are.
float AudioSource::HeardPitch() const { return Pitch > 0 ? std::min(Pitch, kMaxPitch) : 0; }

float AudioSource::HeardVolume() const {
  if (Mute) return 0;
  return Volume > 0 ? std::min(Volume, 1.0f) : 0;
}

void AudioSource::Advance(double dt, std::uint64_t frame) {
  if (Paused) return;
  const double step = dt * HeardPitch();
  // A clip started in this same frame is skipped, so it is not charged a delta from before it
  // began.
  if (Playing && StartFrame != frame) {
    if (!Clip) {
      Playing = false;
      Time = 0;
    } else {
      Playing = Move(Time, step, Clip->GetLength(), Loop);
    }
  }
  for (OneShot& s : OneShots) {
    if (!s.Active || s.StartFrame == frame) continue;
    s.Active = s.Clip && Move(s.Time, step, s.Clip->GetLength(), false);
    if (!s.Active) s.Clip = nullptr;
  }
}

size_t AudioSource::CollectVoices(std::span<AudioVoice> out, size_t count) const {
  if (Paused) return count;
  // Each id owns a block of kMaxOneShots + 1 keys, slot 0 for the main clip, so sources do not
  // share keys.
  const std::uint64_t key = GetId() * (kMaxOneShots + 1);
  auto add = [&](const AudioClip& clip, std::uint64_t slot, std::uint32_t generation, double time,
                 float gain, bool loop) {
    // The sources append to one array in turn, each from the count the last returned; once it is
    // full, further voices are left out.
    if (count >= out.size()) return;
    AudioVoice& v = out[count++];
    v.Key = key + slot;
    v.Generation = generation;
    v.Waveform = clip.Waveform;
    v.Frequency = clip.GetFrequency();
    v.Length = clip.GetLength();
    v.Gain = gain;
    v.Pitch = HeardPitch();
    v.Time = time;
    v.Loop = loop;
    v.Samples = clip.GetSamples();
    v.SampleRate = clip.GetSampleRate();
  };
  if (Playing && Clip) add(*Clip, 0, Generation, Time, HeardVolume(), Loop);
  for (size_t i = 0; i < OneShots.size(); ++i) {
    const OneShot& s = OneShots[i];
    if (s.Active && s.Clip)
      add(*s.Clip, i + 1, s.Generation, s.Time, HeardVolume() * s.VolumeScale, false);
  }
  return count;
}

}  // namespace engine
