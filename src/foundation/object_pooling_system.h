// The object pool: at start-up it makes a configured number of inactive copies of each
// template (particles, coin icons, walk effects, spawned characters, result rows), hands
// them out on request and takes them back, so play does not create scene objects.
//
// Promises:
// - a pool is keyed by its template's object id; one pool per template;
// - idle copies cycle first in, first out: a returned copy goes to the back of its list;
// - a copy is handed out still inactive; the caller activates it (the clone helpers do);
// - an empty pool that may refill makes RepoolCount copies at once, not one;
// - when no pooled copy can be had, the caller gets a fresh clone of the template, which
//   carries no CPooledObjectTag and so never goes back into a pool;
// - an object that cannot go back into a pool is queued for destruction, never leaked.
//
// Creating the pool switches the engine logger off for the rest of the run: from then on
// the game's log lines (the pool's own included) are suppressed.
#pragma once

#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

// One configured pool, authored on the pooling component.
class CSourceObjectInfo {
 public:
  static constexpr std::string_view kTypeName = "CSourceObjectInfo";

  engine::Ref<engine::SceneObject> SourceObject;  // the template to clone
  int PoolCount = 10;                             // copies made at start-up
  bool Repool = true;                             // an empty pool refills itself on demand
  int RepoolCount = 10;                           // copies an automatic refill makes

  void Describe(engine::Fields& f);
};

// The refill policy kept per template.
struct SPoolInfo {
  engine::Ref<engine::SceneObject> SourceObject;
  int InitialPoolCount = 0;
  bool IsRepool = false;
  int RepoolCount = 0;
};

class CObjectPoolingSystem : public engine::Component {
  ENGINE_TYPE(CObjectPoolingSystem)
 public:
  // Idle copies of one template; the front is handed out first.
  using PoolList = std::deque<engine::Ref<engine::SceneObject>>;

  static inline engine::Ref<CObjectPoolingSystem> Instance;

  bool InitOnAwake = true;
  std::vector<CSourceObjectInfo> SourceObjectInfo;

  // Run-time state, keyed by the template's object id. Ordered maps, so that refills walk
  // the templates in the same order in every run.
  std::map<engine::ObjectId, PoolList> ObjectsPool;
  std::map<engine::ObjectId, SPoolInfo> ObjectSource;
  std::vector<engine::Ref<engine::SceneObject>> DestroyedObjects;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;

  // Builds the containers afresh and makes the configured pools. Copies of an earlier Init
  // stay in the scene, untracked.
  void Init();
  // False when the template already has a pool. The refill policy is not taken from the
  // last two arguments: only Init records it.
  bool CreatePool(engine::SceneObject* source_object, int count, bool should_repool,
                  int repool_count);

  engine::SceneObject* GetGameObjectFromPool(engine::SceneObject* src_object);
  engine::SceneObject* GetGameObjectFromPool(engine::SceneObject* src_object, glm::vec3 position,
                                             glm::quat rotation);

  // Deactivates a pooled copy and puts it at the back of its template's pool. False, with
  // the object untouched, when it carries no CPooledObjectTag or its template has no pool.
  bool ReturnObjectToPool(engine::SceneObject* obj);
  // Deactivates `obj`, then returns it to its pool or queues it for destruction; an object
  // the pool does not take back is queued for destruction too.
  void ReturnObject(engine::SceneObject* obj, bool return_object_to_pool);
  void DestroyAllReturnedObjects();

  // Tops every configured pool up to its PoolCount.
  void RefillPool();
  // Appends `count` copies to the pool of template `obj`; false when it has no pool.
  bool Repool(engine::SceneObject* obj, int count);
  // Appends RepoolCount copies to `object_list` when the template under `key` may refill.
  void Autorepool(engine::ObjectId key, PoolList& object_list);
  // Appends `count` new inactive copies of `source`, each tagged with its template.
  void CreateObjects(engine::SceneObject* source, int count, PoolList& dest);

  // Live idle copies in the pool of `source` (0 when it has none).
  int GetIdleCount(const engine::SceneObject* source) const;

  // A copy made by the pool or by the clone helpers is named this.
  static std::string CloneName(const engine::SceneObject& source);

 private:
  // The front live copy of `pool`, removed from it; null when none is left. Copies that
  // were destroyed while idle (their scene went away, a caller destroyed them) are dropped.
  static void DropDeadFront(PoolList& pool);
  static engine::SceneObject* TakeFront(PoolList& pool);
  engine::SceneObject* FreshClone(engine::SceneObject& source);
  engine::SceneObject* FreshClone(engine::SceneObject& source, glm::vec3 position,
                                  glm::quat rotation);
};

// Registers the pool's component types for scene files and prefabs (idempotent).
void RegisterPoolTypes();

}  // namespace entourage
