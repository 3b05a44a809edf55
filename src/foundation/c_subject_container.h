// Every subject of the observer bus, by integer key. Keys are unique.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>

#include "foundation/i_observer.h"
#include "foundation/i_subject.h"

namespace entourage {

// Raised to the caller that names a key with no subject (before start-up, or outside 1..256).
class CSubjectNotFound : public std::out_of_range {
 public:
  explicit CSubjectNotFound(int key);
  int Key;
};

class CSubjectContainer {
 public:
  // Registers `subject` under `key` and sets its key. When the key is taken, returns the
  // subject already there and leaves `subject` unregistered with its key unset. Null, with
  // the error logged, when the subject cannot be added.
  std::shared_ptr<ISubject> AddSubject(int key, std::shared_ptr<ISubject> subject);
  // Throws CSubjectNotFound.
  std::shared_ptr<ISubject> GetSubject(int key) const;
  bool HasSubject(int key) const { return Subjects.count(key) != 0; }
  size_t GetSubjectCount() const { return Subjects.size(); }

  // Subscribes with the scene-unload flag set.
  void SubscribeToSubject(int key, IObserver& observer);
  void Unsubscribe(int key, IObserver& observer);
  void Reset() { Subjects.clear(); }
  void RemoveAllObservers();
  void UnsubscribeAllSceneDependentSubscribers();

 private:
  std::map<int, std::shared_ptr<ISubject>> Subjects;
};

}  // namespace entourage
