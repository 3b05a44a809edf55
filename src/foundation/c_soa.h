// The observer bus: numbered subjects that components which do not know each other publish
// to and subscribe to. Process-wide: created on first use, survives scene loads; the
// registrations made scene-bound are dropped when the level scene is torn down
// (OnSceneDestroyed). Main thread only; nothing is locked.
//
//   CSOA::Subscribe(CGameSubjects::AdsStatus, *this, true);
//   CSOA::Publish(CGameSubjects::GameStarted, std::make_shared<CObserverArgs>());
//
// Subscribe, Publish and Unsubscribe throw CSubjectNotFound for a key with no subject; every
// key 1..256 has one once the subject creator has run. See c_subject.h for what a publication
// promises.
#pragma once

#include <memory>

#include "foundation/c_observer_args.h"
#include "foundation/c_subject_container.h"
#include "foundation/i_observer.h"
#include "foundation/i_subject.h"

namespace entourage {

class CSOA {
 public:
  CSubjectContainer Container;

  static CSOA& GetInstance();
  static CSubjectContainer& GetSubjects() { return GetInstance().Container; }
  static std::shared_ptr<ISubject> AddSubject(int key, std::shared_ptr<ISubject> subject);
  // Every subject, and with them every registration, is gone. Only the subject creator calls it.
  static void Reset();
  static void Subscribe(int subject_key, IObserver& subscriber, bool unsubscribe_when_scene_unload);
  static void Publish(int subject_key, const std::shared_ptr<CObserverArgs>& args);
  static void Unsubscribe(int subject_key, IObserver& observer);
  // Drops every scene-bound registration on every subject.
  static void OnSceneDestroyed();

 private:
  static std::unique_ptr<CSOA> Instance;
};

}  // namespace entourage
