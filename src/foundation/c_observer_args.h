// The message record of the observer bus. A publisher creates one per publication; every
// observer of that publication receives the same record, so what one observer writes into it
// the next one reads. Publishers that need more fields derive from it; observers test the
// record's class (dynamic_cast) before reading derived fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/object.h"

namespace entourage {

class CObserverArgs {
 public:
  CObserverArgs() = default;
  CObserverArgs(const CObserverArgs&) = default;
  CObserverArgs& operator=(const CObserverArgs&) = default;
  CObserverArgs(CObserverArgs&&) = default;
  CObserverArgs& operator=(CObserverArgs&&) = default;
  virtual ~CObserverArgs() = default;

  // Overwritten with the subject's own key when the record is published.
  int Key = 0;
  std::string StringVal;
  std::int32_t IntVal = 0;
  bool BoolVal = false;
  // Reads as null once the object is destroyed, so a record never dangles.
  engine::Ref<engine::Object> ObjectVal;

  int GetKey() const { return Key; }
  void SetKey(int key) { Key = key; }
  engine::Object* GetObject() const { return ObjectVal.Get(); }
  void SetObject(engine::Object* object) { ObjectVal = object; }
};

}  // namespace entourage
