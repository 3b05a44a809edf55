// Something that receives publications of the observer bus.
//
// Lifetime: the bus must never call into a destroyed observer. An observer that is an engine
// object (a component, typically) is held through an engine::Ref taken at subscription, so
// once it is destroyed its registrations are skipped and dropped without a word. An observer
// that is not an engine object has no such handle: it must unsubscribe itself from every
// subject before it dies (its destructor is the place).
#pragma once

#include <memory>

#include "foundation/c_observer_args.h"
#include "platform/engine/object.h"

namespace entourage {

class IObserver {
 public:
  virtual ~IObserver() = default;

  // `obj` is shared with every other observer of this publication and may be null. Keep no
  // reference to it beyond the call.
  virtual void UpdateObserver(const std::shared_ptr<CObserverArgs>& obj) = 0;

  // The engine object whose destruction ends this observer's registrations. By default the
  // observer itself when it is an engine object (components need do nothing); a helper owned
  // by a component may return its owner instead. Null: the observer unsubscribes itself.
  virtual engine::Object* ObserverObject() { return dynamic_cast<engine::Object*>(this); }
};

}  // namespace entourage
