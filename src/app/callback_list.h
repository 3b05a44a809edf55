// An ordered list of parameterless callbacks. Raising it calls every callback subscribed at
// that moment, in subscription order: one added during the raise waits for the next, one
// removed during the raise is not called. A callback given an owner is dropped, uncalled,
// once the owner is destroyed.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/object.h"

namespace entourage {

class CCallbackList {
 public:
  using Callback = std::function<void()>;

  // Returns an id for Remove (never 0).
  int Add(Callback callback, engine::Object* owner = nullptr);
  void Remove(int id);
  void Raise();
  void Clear();
  // Room for `count` callbacks, so subscribing up to that many allocates no larger list.
  void Reserve(size_t count) { Entries.reserve(count); }
  // Live callbacks.
  size_t Count() const;
  // Nothing was ever subscribed, or everything subscribed has been removed and compacted.
  bool IsEmpty() const { return Entries.empty(); }

 private:
  struct Entry {
    int Id = 0;
    Callback Call;
    engine::Ref<engine::Object> Owner;
    bool Owned = false;
    bool Removed = false;
    bool IsLive() const { return !Removed && (!Owned || Owner); }
  };
  void Compact();

  std::vector<Entry> Entries;
  int NextId = 1;
  int RaiseDepth = 0;
};

}  // namespace entourage
