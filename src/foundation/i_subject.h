// A numbered subject of the observer bus: observers subscribe to it, publishers notify it.
#pragma once

#include <memory>

#include "foundation/c_observer_args.h"
#include "foundation/i_observer.h"

namespace entourage {

class ISubject {
 public:
  virtual ~ISubject() = default;

  virtual void Subscribe(IObserver& observer, bool unsubscribe_when_scene_unload) = 0;
  virtual void Unsubscribe(IObserver& observer) = 0;
  virtual void SetKey(int val) = 0;
  virtual void Notify(const std::shared_ptr<CObserverArgs>& args) = 0;
  virtual void RemoveAllObservers() = 0;

  // What the subject container needs beyond the subscription slots.
  virtual int GetKey() const = 0;
  virtual void UnsubscribeAllSceneDependentSubscribers() = 0;
};

}  // namespace entourage
