#include "app/callback_list.h"

#include <algorithm>

namespace entourage {

int CCallbackList::Add(Callback callback, engine::Object* owner) {
  Entry entry;
  entry.Id = NextId++;
  entry.Call = std::move(callback);
  entry.Owner = owner;
  entry.Owned = owner != nullptr;
  Entries.push_back(std::move(entry));
  return Entries.back().Id;
}

void CCallbackList::Remove(int id) {
  for (Entry& e : Entries)
    if (e.Id == id) e.Removed = true;
  if (RaiseDepth == 0) Compact();
}

void CCallbackList::Raise() {
  ++RaiseDepth;
  // Entries added by a callback land past `count`; removed ones are only marked while raising.
  const size_t count = Entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (!Entries[i].IsLive() || !Entries[i].Call) continue;
    Callback call = Entries[i].Call;  // the callback may grow the list and move the entry
    call();
  }
  --RaiseDepth;
  if (RaiseDepth == 0) Compact();
}

void CCallbackList::Clear() {
  for (Entry& e : Entries) e.Removed = true;
  if (RaiseDepth == 0) Compact();
}

size_t CCallbackList::Count() const {
  return static_cast<size_t>(
      std::count_if(Entries.begin(), Entries.end(), [](const Entry& e) { return e.IsLive(); }));
}

void CCallbackList::Compact() {
  Entries.erase(
      std::remove_if(Entries.begin(), Entries.end(), [](const Entry& e) { return !e.IsLive(); }),
      Entries.end());
}

}  // namespace entourage
