// The engine's invariants, checked after a frame where validation is switched on (world.h).
// What each one guards:
//   - the tick list is compact after a frame, and every entry knows its own slot;
//   - a component is in the tick list exactly when it has been created, and nothing else is;
//   - the first-frame list holds only listed components whose first frame is still to come;
//   - every object's reference anchor points back at it (a Ref reads what it was made from);
//   - every child's parent link names the object that holds it.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

constexpr size_t kNoSlot = static_cast<size_t>(-1);

bool AnchoredAt(const Object& object) {
  const detail::Anchor* anchor = object.GetAnchor();
  return anchor && anchor->Target == &object && anchor->Count >= 1;
}

std::string Describe(const Component& c) {
  return std::string(c.TypeName()) + " on \"" + c.GetSceneObject().GetPath() + "\"";
}

}  // namespace

void World::ValidateObject(const SceneObject& object, const SceneObject* parent, size_t& created,
                           std::vector<std::string>& broken) const {
  if (!AnchoredAt(object))
    broken.push_back("object \"" + object.GetPath() + "\": its reference anchor is not its own");
  if (object.GetParent() != parent)
    broken.push_back("object \"" + object.GetPath() + "\": its parent link names another object");
  for (const auto& owned : object.GetComponents()) {
    const Component& c = *owned;
    if (!AnchoredAt(c)) broken.push_back(Describe(c) + ": its reference anchor is not its own");
    if (c.Owner != &object) broken.push_back(Describe(c) + ": owned by another object");
    const bool listed = c.TickIndex < Ticking.size() && Ticking[c.TickIndex] == &c;
    if (c.Created) {
      // Only components that override a tick hook are listed.
      if (c.TickHooks) ++created;
      if (c.TickHooks && !listed)
        broken.push_back(Describe(c) + ": created, ticks, but is not in the tick list");
      if (!c.TickHooks && c.TickIndex != kNoSlot)
        broken.push_back(Describe(c) + ": overrides no tick hook but holds tick slot " +
                         std::to_string(c.TickIndex));
      c.ValidateInvariants(broken);
    } else if (c.TickIndex != kNoSlot) {
      broken.push_back(Describe(c) + ": not created but holds tick slot " +
                       std::to_string(c.TickIndex));
    }
  }
  for (size_t i = 0; i < object.GetChildCount(); ++i)
    ValidateObject(*object.GetChild(i), object.RootFlag ? nullptr : &object, created, broken);
}

std::vector<std::string> World::FindBrokenInvariants() const {
  std::vector<std::string> broken;
  for (size_t i = 0; i < Ticking.size(); ++i) {
    const Component* c = Ticking[i];
    if (!c) {
      if (!TickListDirty) broken.push_back("tick list: slot " + std::to_string(i) + " is empty");
    } else if (c->TickIndex != i) {
      broken.push_back("tick list: " + Describe(*c) + " sits in slot " + std::to_string(i) +
                       " but records slot " + std::to_string(c->TickIndex));
    }
  }
  for (const Component* c : PendingFirstFrame) {
    if (!c) continue;
    if (c->TickHooks && (c->TickIndex >= Ticking.size() || Ticking[c->TickIndex] != c))
      broken.push_back("first-frame list: " + Describe(*c) + " ticks but is not in the tick list");
    if (c->FirstFrameDone)
      broken.push_back("first-frame list: " + Describe(*c) + " has had its first frame");
  }
  size_t created = 0;
  for (const SceneObject* root : {SceneRoot.get(), PersistentRoot.get(), TemplateRoot.get()})
    ValidateObject(*root, nullptr, created, broken);
  size_t listed = 0;
  for (const Component* c : Ticking) listed += c ? 1 : 0;
  if (created != listed)
    broken.push_back("tick list: " + std::to_string(listed) + " components listed, " +
                     std::to_string(created) + " ticking ones created in the scene trees");
  return broken;
}

void World::Validate() const {
  const std::vector<std::string> broken = FindBrokenInvariants();
  if (broken.empty()) return;
  for (const std::string& line : broken) Log::Error("invariant broken: " + line);
  Log::Error("invariant broken at frame " + std::to_string(TimeState.GetFrameCount()) +
             "; stopping here, where it was found");
  std::abort();
}

}  // namespace engine
