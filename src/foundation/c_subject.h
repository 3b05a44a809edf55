// A subject of the observer bus: an ordered list of observers, notified synchronously in
// subscription order.
//
// Promises:
// - a destroyed engine-object observer is never called; its registration is skipped and
//   dropped silently (see i_observer.h for observers that are not engine objects);
// - changing the observer list from inside this subject's own notification (subscribe,
//   unsubscribe, scene teardown, removing all) ends that notification with
//   CObserverListChanged, thrown to the publisher once the observer that made the change
//   returns; the observers not yet called are not called. A change is noticed through a
//   version counter, so it is never undefined behaviour;
// - an exception thrown by an observer reaches the publisher; later observers are not called.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/c_observer_args.h"
#include "foundation/i_observer.h"
#include "foundation/i_subject.h"
#include "platform/engine/object.h"

namespace entourage {

class CObserverListChanged : public std::logic_error {
 public:
  explicit CObserverListChanged(int subject_key);
  int SubjectKey;
};

class CSubject : public ISubject {
 public:
  struct CObserverContainer {
    IObserver* Observer = nullptr;
    bool UnsubscribeWhenSceneUnload = false;
    // Set for an observer that is an engine object: the raw pointer is used only while this
    // reads non-null.
    engine::Ref<engine::Object> Lifetime;
    bool HasLifetime = false;

    // The observer, or null once its engine object is gone.
    IObserver* Live() const { return HasLifetime && !Lifetime ? nullptr : Observer; }
  };

  // Never read by the game; kept because data and tools know the name.
  bool IsResetable = false;

  void Subscribe(IObserver& observer, bool unsubscribe_when_scene_unload) override;
  void Unsubscribe(IObserver& observer) override;
  void SetKey(int val) override { SubjectKey = val; }
  int GetKey() const override { return SubjectKey; }
  // A caller that may drop the last owner of this subject from inside an observer must hold
  // it (CSOA::Publish does).
  void Notify(const std::shared_ptr<CObserverArgs>& args) override;
  void RemoveAllObservers() override;
  void UnsubscribeAllSceneDependentSubscribers() override;

  // Live registrations, in subscription order.
  size_t GetObserverCount() const;

 private:
  void ListChanged() { ++Version; }
  void DropDeadRegistrations();

  std::vector<CObserverContainer> observers;
  int SubjectKey = 0;
  std::uint64_t Version = 0;  // bumped by every change to `observers`
  int NotifyDepth = 0;        // publications of this subject in progress (nested ones count)
};

}  // namespace entourage
