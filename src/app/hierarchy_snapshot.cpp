/*
 * Captures the local transforms and active flags of an object tree as a flat list, stores it as a
 * file, and writes such a list back onto a tree. Saving runs Take and hands the result to the
 * accessor; loading reads a snapshot and passes it to Apply. Both use Root when it is set,
 * otherwise the component's own object. The path built during the walk is what lets Apply find
 * each object again.
 */
#include "app/hierarchy_snapshot.h"

#include <functional>

#include "app/nonvolatile_accessor.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"

namespace entourage {

void CTransformSnapshotEntry::Describe(engine::Fields& f) {
  f("Path", Path);
  f("Active", Active);
  f("LocalPosition", LocalPosition);
  f("LocalRotation", LocalRotation);
  f("LocalScale", LocalScale);
}

void CHierarchySnapshot::Describe(engine::Fields& f) { f("Entries", Entries); }

void CHierarchySnapshotter::Describe(engine::Fields& f) {
  f("Key", Key);
  f("Root", Root);
}

void CHierarchySnapshotter::Operations(engine::OpTable& ops) {
  ops("SaveSnapshot", [](CHierarchySnapshotter& self) { self.SaveSnapshot(); });
  ops("LoadSnapshot", [](CHierarchySnapshotter& self) { self.LoadSnapshot(); });
}

CHierarchySnapshot CHierarchySnapshotter::Take(const engine::SceneObject& root) {
  CHierarchySnapshot snapshot;
  // Depth first, parent before children. The root's path is empty, so its child A gets "A" and A's
  // child B gets "A/B". The std::function type lets the lambda call itself.
  std::function<void(const engine::SceneObject&, const std::string&)> walk =
      [&](const engine::SceneObject& o, const std::string& path) {
        snapshot.Entries.push_back({path, o.IsActiveSelf(), o.GetLocalPosition(),
                                    o.GetLocalRotation(), o.GetLocalScale()});
        for (size_t i = 0; i < o.GetChildCount(); ++i) {
          const engine::SceneObject& child = *o.GetChild(i);
          walk(child, path.empty() ? child.GetName() : path + "/" + child.GetName());
        }
      };
  walk(root, "");
  return snapshot;
}

int CHierarchySnapshotter::Apply(const CHierarchySnapshot& snapshot, engine::SceneObject& root) {
  int set = 0;
  for (const CTransformSnapshotEntry& entry : snapshot.Entries) {
    engine::SceneObject* o = entry.Path.empty() ? &root : root.Find(entry.Path);
    if (!o) continue;
    o->SetLocalPosition(entry.LocalPosition);
    o->SetLocalRotation(entry.LocalRotation);
    o->SetLocalScale(entry.LocalScale);
    // The root keeps its current active state; its saved flag is not applied.
    if (o != &root) o->SetActive(entry.Active);
    ++set;
  }
  return set;
}

bool CHierarchySnapshotter::SaveSnapshot() {
  const engine::SceneObject& root = Root ? *Root : GetSceneObject();
  CHierarchySnapshot snapshot = Take(root);
  return CNonvolatileAccessor<CHierarchySnapshot>().Write(snapshot, GetFileName());
}

bool CHierarchySnapshotter::LoadSnapshot() {
  bool is_loaded = false;
  std::optional<CHierarchySnapshot> snapshot =
      CNonvolatileAccessor<CHierarchySnapshot>().ReadAbsoulteFromStreamingAsset(GetFileName(),
                                                                                is_loaded);
  // A failed read returns before Apply, so the hierarchy stays as it was.
  if (!is_loaded || !snapshot) {
    engine::Log::Warning("LoadSnapshot Failed");
    return false;
  }
  Apply(*snapshot, Root ? *Root : GetSceneObject());
  return true;
}

}  // namespace entourage
