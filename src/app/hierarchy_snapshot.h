// A development tool: snapshots the local transforms of a scene-object hierarchy into
// "GameObjectHierarchy<Key>.xml" in the persistent data folder, and puts a hierarchy back
// the way a snapshot has it (objects matched by their path under the root; objects the
// snapshot does not know are left alone, entries the hierarchy lacks are skipped).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace entourage {

struct CTransformSnapshotEntry {
  static constexpr std::string_view kTypeName = "CTransformSnapshotEntry";
  std::string Path;  // under the root, "" for the root itself
  bool Active = true;
  glm::vec3 LocalPosition{0, 0, 0};
  glm::quat LocalRotation{1, 0, 0, 0};
  glm::vec3 LocalScale{1, 1, 1};
  void Describe(engine::Fields& f);
};

struct CHierarchySnapshot {
  static constexpr std::string_view kTypeName = "CHierarchySnapshot";
  std::vector<CTransformSnapshotEntry> Entries;
  void Describe(engine::Fields& f);
};

class CHierarchySnapshotter : public engine::Component {
  ENGINE_TYPE(CHierarchySnapshotter)
 public:
  std::string Key;
  engine::Ref<engine::SceneObject> Root;  // default: this object

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);

  std::string GetFileName() const { return "GameObjectHierarchy" + Key + ".xml"; }
  static CHierarchySnapshot Take(const engine::SceneObject& root);
  // The number of objects set; -1 (with "LoadSnapshot Failed") when nothing was read.
  static int Apply(const CHierarchySnapshot& snapshot, engine::SceneObject& root);
  bool SaveSnapshot();
  bool LoadSnapshot();
};

}  // namespace entourage
