/*
 * Static front for a single bus instance that is created on demand. A call looks up the subject by
 * key in the instance's container, and the subject does the work. Subjects must therefore be added
 * before anything subscribes or publishes.
 */
#include "foundation/c_soa.h"

namespace entourage {

std::unique_ptr<CSOA> CSOA::Instance;

CSOA& CSOA::GetInstance() {
  if (!Instance) Instance = std::make_unique<CSOA>();
  return *Instance;
}

std::shared_ptr<ISubject> CSOA::AddSubject(int key, std::shared_ptr<ISubject> subject) {
  return GetSubjects().AddSubject(key, std::move(subject));
}

void CSOA::Reset() { GetSubjects().Reset(); }

void CSOA::Subscribe(int subject_key, IObserver& subscriber, bool unsubscribe_when_scene_unload) {
  GetSubjects().GetSubject(subject_key)->Subscribe(subscriber, unsubscribe_when_scene_unload);
}

void CSOA::Publish(int subject_key, const std::shared_ptr<CObserverArgs>& args) {
  // Held for the publication: an observer may reset the bus while it runs.
  std::shared_ptr<ISubject> subject = GetSubjects().GetSubject(subject_key);
  subject->Notify(args);
}

// An unknown key throws here, while a CSubject ignores an observer it does not hold.
void CSOA::Unsubscribe(int subject_key, IObserver& observer) {
  GetSubjects().GetSubject(subject_key)->Unsubscribe(observer);
}

void CSOA::OnSceneDestroyed() { GetSubjects().UnsubscribeAllSceneDependentSubscribers(); }

}  // namespace entourage
