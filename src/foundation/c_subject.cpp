#include "foundation/c_subject.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace entourage {

CObserverListChanged::CObserverListChanged(int subject_key)
    : std::logic_error("the observer list changed during iteration (subject " +
                       std::to_string(subject_key) + ")"),
      SubjectKey(subject_key) {}

void CSubject::Subscribe(IObserver& observer, bool unsubscribe_when_scene_unload) {
  // Dead registrations are dropped first so that a new observer born at a dead one's address
  // is not taken for it; during a notification they stay, as removing them would shift the
  // list under the running loop.
  if (NotifyDepth == 0) DropDeadRegistrations();
  for (const CObserverContainer& entry : observers) {
    if (entry.Live() == &observer) {
      engine::Log::Warning("Already Added Observer");
      return;
    }
  }
  CObserverContainer entry;
  entry.Observer = &observer;
  entry.UnsubscribeWhenSceneUnload = unsubscribe_when_scene_unload;
  if (engine::Object* object = observer.ObserverObject()) {
    entry.Lifetime = object;
    entry.HasLifetime = true;
  }
  observers.push_back(std::move(entry));
  ListChanged();
}

void CSubject::Unsubscribe(IObserver& observer) {
  auto it = std::find_if(observers.begin(), observers.end(), [&](const CObserverContainer& entry) {
    return entry.Live() == &observer;
  });
  if (it == observers.end()) return;
  observers.erase(it);
  ListChanged();
}

void CSubject::Notify(const std::shared_ptr<CObserverArgs>& args) {
  if (args) args->SetKey(SubjectKey);
  struct DepthGuard {
    int& Depth;
    explicit DepthGuard(int& depth) : Depth(depth) { ++Depth; }
    ~DepthGuard() { --Depth; }
  };
  bool saw_dead = false;
  {
    DepthGuard guard(NotifyDepth);
    const std::uint64_t version = Version;
    // Indexing, not iterators: nothing of the list is touched after an observer returns
    // until the version says the list is as it was.
    for (size_t i = 0; i < observers.size(); ++i) {
      IObserver* observer = observers[i].Live();
      if (!observer) {
        saw_dead = true;
        continue;
      }
      observer->UpdateObserver(args);
      if (Version != version) throw CObserverListChanged(SubjectKey);
    }
  }
  if (saw_dead && NotifyDepth == 0) DropDeadRegistrations();
}

void CSubject::RemoveAllObservers() {
  if (observers.empty()) return;
  observers.clear();
  ListChanged();
}

void CSubject::UnsubscribeAllSceneDependentSubscribers() {
  if (std::erase_if(observers, [](const CObserverContainer& entry) {
        return entry.UnsubscribeWhenSceneUnload;
      }) > 0)
    ListChanged();
}

size_t CSubject::GetObserverCount() const {
  return static_cast<size_t>(std::count_if(observers.begin(), observers.end(),
                                           [](const CObserverContainer& e) { return e.Live(); }));
}

void CSubject::DropDeadRegistrations() {
  if (std::erase_if(observers, [](const CObserverContainer& entry) { return !entry.Live(); }) > 0)
    ListChanged();
}

}  // namespace entourage
