/*
 * Plays clips from lists in turn, recycles one-shot sound objects and fades volumes. A clip list
 * and the player component each keep their own index and time of last play: a request first
 * applies the quiet-period restart, then picks an entry, advances the index and stamps the time. A
 * pooled holder watches its source frame by frame, and the manager runs a fade as a routine of its
 * own.
 */
#include "services/feedback/sound.h"

#include <algorithm>

#include "foundation/object_pooling_system.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

namespace {
float GameClock(const engine::Component& c) {
  return static_cast<float>(c.GetWorld().GetTime().GetTime());
}
}  // namespace

void CAudioVariantSource::Describe(engine::Fields& f) {
  f("Clip", Clip);
  f("Volume", Volume);
  f("PitchEnabled", PitchEnabled);
  f("Pitch", Pitch);
}

void CAudioVariant::Describe(engine::Fields& f) {
  f("Clips", Clips);
  f("StartAtStartupWhenTimeoutExceeded", StartAtStartupWhenTimeoutExceeded);
  f("TimeoutSecond", TimeoutSecond);
  f("Ind", Ind);
  f("LastTimeSec", LastTimeSec);
}

const CAudioVariantSource* CAudioVariant::Next(float now) {
  // The comparison is strict: with TimeoutSecond 5 and a last play at 10, a call at 15 continues
  // the round and one at 15.1 starts again from the first clip.
  if (StartAtStartupWhenTimeoutExceeded && now - LastTimeSec > TimeoutSecond) Ind = 0;
  if (Clips.empty()) return nullptr;
  // Ind is a public, described field, so it may not fit the current list; an index outside it
  // falls back to the first clip.
  if (Ind < 0 || Ind >= static_cast<int>(Clips.size())) Ind = 0;
  const CAudioVariantSource* entry = &Clips[static_cast<size_t>(Ind)];
  // Three clips give 0, 1, 2, 0. The returned pointer refers into Clips and holds only until that
  // vector changes.
  Ind = (Ind + 1) % static_cast<int>(Clips.size());
  return entry;
}

void CAudioVariant::PlayNext(engine::AudioSource& source, float now) {
  const CAudioVariantSource* entry = Next(now);
  if (!entry) return;
  source.Clip = entry->Clip;
  source.Volume = entry->Volume;
  // Writing 1 when pitch is off clears the pitch an earlier entry may have left on the same
  // source.
  source.Pitch = entry->PitchEnabled ? entry->Pitch : 1.0f;
  source.PlayOneShot(entry->Clip.Get());
  LastTimeSec = now;
}

void CAudioVariant::PlayLoopable(engine::AudioSource& source, float now) {
  const CAudioVariantSource* entry = Next(now);
  if (!entry) return;
  source.Clip = entry->Clip;
  source.Volume = entry->Volume;
  source.Loop = true;
  source.Play();
  LastTimeSec = now;
}

// ---- player --------------------------------------------------------------------------------

void CAudioPlayer::Describe(engine::Fields& f) {
  f("PlayList", PlayList);
  f("StartAtStartupWhenTimeoutExceeded", StartAtStartupWhenTimeoutExceeded);
  f("TimeoutSecond", TimeoutSecond);
  f("Ind", Ind);
  f("LastTimeSec", LastTimeSec);
}

void CAudioPlayer::Operations(engine::OpTable& ops) {
  ops("PlayNext", &CAudioPlayer::PlayNextOnOwnSource);
}

void CAudioPlayer::OnCreate() { mAudioSource = GetComponent<engine::AudioSource>(); }

void CAudioPlayer::PlayNext(engine::AudioSource& source) {
  const float now = GameClock(*this);
  // Uses the player's own timeout, index and last time; the fields of the same names inside
  // PlayList play no part here.
  if (StartAtStartupWhenTimeoutExceeded && now - LastTimeSec > TimeoutSecond) Ind = 0;
  const std::vector<CAudioVariantSource>& clips = PlayList.Clips;
  if (clips.empty()) return;
  if (Ind < 0 || Ind >= static_cast<int>(clips.size())) Ind = 0;
  const CAudioVariantSource& entry = clips[static_cast<size_t>(Ind)];
  Ind = (Ind + 1) % static_cast<int>(clips.size());
  source.Clip = entry.Clip;
  source.Volume = entry.Volume;
  source.PlayOneShot(entry.Clip.Get());
  LastTimeSec = now;
}

void CAudioPlayer::PlayNextOnOwnSource() {
  if (engine::AudioSource* source = mAudioSource.Get()) PlayNext(*source);
}

// ---- pooled one-shots ----------------------------------------------------------------------

void CAudioSourceHolder::Describe(engine::Fields& f) {
  f("DestroyOnClipEnded", DestroyOnClipEnded);
  f("PlayedOnce", PlayedOnce);
}

void CAudioSourceHolder::OnCreate() { mAudioSource = GetComponent<engine::AudioSource>(); }

void CAudioSourceHolder::OnFrameTick() {
  if (!DestroyOnClipEnded) return;
  const engine::AudioSource* source = mAudioSource.Get();
  if (!source) return;
  if (source->IsPlaying()) {
    PlayedOnce = true;
    return;
  }
  // A source that has not started yet looks just like one that has ended, so the object is given
  // back only after a tick has seen it playing. Clearing the flag readies the object for its next
  // use.
  if (!PlayedOnce) return;
  PlayedOnce = false;
  CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
  // Without a pool, or when the pool does not take the object, it is only switched off.
  if (!pool || !pool->ReturnObjectToPool(&GetSceneObject())) GetSceneObject().SetActive(false);
}

void CAudioSourceHolder::Stop() {
  if (engine::AudioSource* source = mAudioSource.Get()) source->Stop();
}

// ---- manager and fade ----------------------------------------------------------------------

engine::Routine CFadeAudioSource::StartFade(engine::Ref<engine::AudioSource> source, float duration,
                                            float target_volume) {
  engine::AudioSource* s = source.Get();
  if (!s) co_return;
  const float start = s->Volume;
  float elapsed = 0;
  while (elapsed < duration) {
    // The source may be destroyed while the routine is suspended, so the reference is resolved
    // again after each wait.
    s = source.Get();
    if (!s) co_return;
    elapsed += static_cast<float>(s->GetWorld().GetTime().GetDeltaTime());
    // The cap at 1 keeps a long last frame from overshooting. From 0.8 to 0.2 over 2 seconds, the
    // volume after 0.5 seconds is 0.8 - 0.6 * 0.25 = 0.65.
    s->Volume = start + (target_volume - start) * std::min(1.0f, elapsed / duration);
    co_await engine::NextFrame();
  }
}

void CSoundManager::OnCreate() { Instance = this; }

void CSoundManager::OnDestroy() {
  // A manager created later may already have taken over Instance, which must then be left alone.
  if (Instance.Get() == this) Instance = nullptr;
}

void CSoundManager::PlaySound(engine::AudioSource& source, engine::AudioClip* clip, float volume) {
  source.Clip = clip;
  source.Volume = volume;
}

void CSoundManager::StopSound(engine::AudioSource& source, engine::AudioClip*,
                              float fadeout_duration_sec, float target_volume) {
  if (fadeout_duration_sec > 0) {
    StartRoutine(CFadeAudioSource::StartFade(&source, fadeout_duration_sec, target_volume));
  } else {
    source.Stop();
  }
}

}  // namespace entourage
