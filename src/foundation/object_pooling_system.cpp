/*
 * Keeps a queue of idle copies per template, built by Init from the authored list. Both maps share
 * the template's object id as key: ObjectsPool holds the copies, ObjectSource the refill policy. A
 * request drops dead entries at the front, refills an empty queue if the policy allows, and takes
 * the front copy or else clones the template. A return finds its queue through the tag that
 * CreateObjects put on the copy. Objects no queue accepts wait in DestroyedObjects until
 * DestroyAllReturnedObjects is called.
 */
#include "foundation/object_pooling_system.h"

#include "foundation/pooled_object_tag.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace entourage {

void CSourceObjectInfo::Describe(engine::Fields& f) {
  f("SourceObject", SourceObject);
  f("PoolCount", PoolCount);
  f("Repool", Repool);
  f("RepoolCount", RepoolCount);
}

// Only the authored settings are described; the run-time maps are left out because Init builds
// them from these.
void CObjectPoolingSystem::Describe(engine::Fields& f) {
  f("InitOnAwake", InitOnAwake);
  f("SourceObjectInfo", SourceObjectInfo);
}

void CObjectPoolingSystem::OnCreate() {
  // Kept from the shipped game: a scene with a pool runs with the engine logger off.
  engine::Log::SetEnabled(false);
  Instance = this;
  if (InitOnAwake) Init();
}

void CObjectPoolingSystem::Init() {
  DestroyedObjects.clear();
  ObjectsPool.clear();
  ObjectSource.clear();
  for (const CSourceObjectInfo& info : SourceObjectInfo) {
    engine::SceneObject* source = info.SourceObject.Get();
    if (!source) continue;
    // The first entry for a template wins: with entries of 10 and 5 copies for the same one, 10
    // are made and the second entry's policy is ignored.
    if (ObjectSource.count(source->GetId()) != 0) {
      engine::Log::Error("Multiple Object Pool Entry, Only one entry is enough " +
                         source->GetName());
      continue;
    }
    // Autorepool, RefillPool and Repool all look the template up here, so a pool made by calling
    // CreatePool directly gets no refill from them.
    ObjectSource[source->GetId()] =
        SPoolInfo{info.SourceObject, info.PoolCount, info.Repool, info.RepoolCount};
    CreatePool(source, info.PoolCount, info.Repool, info.RepoolCount);
  }
}

bool CObjectPoolingSystem::CreatePool(engine::SceneObject* source_object, int count,
                                      bool /*should_repool*/, int /*repool_count*/) {
  if (!source_object) return false;
  // An existing pool keeps its copies, since try_emplace adds a list only for a new key. A count
  // of zero still creates the pool, which can then accept returned copies.
  auto [it, inserted] = ObjectsPool.try_emplace(source_object->GetId());
  if (!inserted) return false;
  CreateObjects(source_object, count, it->second);
  return true;
}

std::string CObjectPoolingSystem::CloneName(const engine::SceneObject& source) {
  return "cloned " + source.GetName();
}

namespace {
// A copy queued for destruction can still resolve through its reference, so a non-null result
// alone does not make it usable.
bool IsLive(const engine::Ref<engine::SceneObject>& ref) {
  const engine::SceneObject* copy = ref.Get();
  return copy && !copy->IsDestroyQueued();
}
}  // namespace

// Stops at the first live copy: dead, live, dead becomes live, dead. Dead entries further back
// stay until they reach the front.
void CObjectPoolingSystem::DropDeadFront(PoolList& pool) {
  while (!pool.empty() && !IsLive(pool.front())) pool.pop_front();
}

engine::SceneObject* CObjectPoolingSystem::TakeFront(PoolList& pool) {
  DropDeadFront(pool);
  if (pool.empty()) return nullptr;
  engine::SceneObject* copy = pool.front().Get();
  pool.pop_front();
  return copy;
}

engine::SceneObject* CObjectPoolingSystem::FreshClone(engine::SceneObject& source) {
  engine::SceneObject* copy = GetWorld().Clone(source);
  if (copy) copy->SetName(CloneName(source));
  return copy;
}

engine::SceneObject* CObjectPoolingSystem::FreshClone(engine::SceneObject& source,
                                                      glm::vec3 position, glm::quat rotation) {
  engine::SceneObject* copy = GetWorld().Clone(source, position, rotation);
  if (copy) copy->SetName(CloneName(source));
  return copy;
}

engine::SceneObject* CObjectPoolingSystem::GetGameObjectFromPool(engine::SceneObject* src_object) {
  if (!src_object) {
    engine::Log::Error("Null Object");
    return nullptr;
  }
  auto it = ObjectsPool.find(src_object->GetId());
  if (it != ObjectsPool.end()) {
    // Must come before the emptiness test, or a list holding only destroyed copies would look
    // filled and miss its refill.
    DropDeadFront(it->second);
    if (it->second.empty()) Autorepool(it->first, it->second);
    // After a refill of 10 this takes the first new copy and leaves nine idle. It yields null when
    // the policy forbids a refill or the refill made nothing.
    if (engine::SceneObject* copy = TakeFront(it->second)) return copy;
    engine::Log::Debug("No Cached object: " + src_object->GetName());
  }
  return FreshClone(*src_object);
}

engine::SceneObject* CObjectPoolingSystem::GetGameObjectFromPool(engine::SceneObject* src_object,
                                                                 glm::vec3 position,
                                                                 glm::quat rotation) {
  if (!src_object) {
    engine::Log::Error("Null Object");
    return nullptr;
  }
  auto it = ObjectsPool.find(src_object->GetId());
  if (it != ObjectsPool.end()) {
    DropDeadFront(it->second);
    if (it->second.empty()) Autorepool(it->first, it->second);
    if (engine::SceneObject* copy = TakeFront(it->second)) {
      // A reused copy still has the transform of its last use, so it is placed before the caller
      // gets it.
      copy->SetPosition(position);
      copy->SetRotation(rotation);
      return copy;
    }
    engine::Log::Debug("No Cached object: " + src_object->GetName());
  } else {
    // Without the separator, as the shipped game logs it.
    engine::Log::Debug("No Cached object" + src_object->GetName());
  }
  return FreshClone(*src_object, position, rotation);
}

bool CObjectPoolingSystem::ReturnObjectToPool(engine::SceneObject* obj) {
  if (!obj) return false;
  const CPooledObjectTag* tag = obj->GetComponent<CPooledObjectTag>();
  if (!tag) return false;
  const engine::SceneObject* source = tag->SourceObject.Get();
  // Without a living template there is no id to find the pool by, so ReturnObject queues the copy
  // for destruction instead.
  if (!source) return false;
  auto it = ObjectsPool.find(source->GetId());
  if (it == ObjectsPool.end()) return false;
  obj->SetActive(false);
  it->second.emplace_back(obj);
  return true;
}

void CObjectPoolingSystem::ReturnObject(engine::SceneObject* obj, bool return_object_to_pool) {
  if (!obj) return;
  obj->SetActive(false);
  if (return_object_to_pool && ReturnObjectToPool(obj)) return;
  // The object stays in the scene, inactive, until DestroyAllReturnedObjects runs.
  DestroyedObjects.emplace_back(obj);
}

void CObjectPoolingSystem::DestroyAllReturnedObjects() {
  for (const auto& ref : DestroyedObjects)
    if (engine::SceneObject* obj = ref.Get()) GetWorld().Destroy(obj);
  DestroyedObjects.clear();
}

int CObjectPoolingSystem::GetIdleCount(const engine::SceneObject* source) const {
  if (!source) return 0;
  auto it = ObjectsPool.find(source->GetId());
  if (it == ObjectsPool.end()) return 0;
  int live = 0;
  // Counted one by one, because the list's size would include dead entries behind the front.
  for (const auto& ref : it->second) live += IsLive(ref) ? 1 : 0;
  return live;
}

void CObjectPoolingSystem::RefillPool() {
  for (auto& [key, info] : ObjectSource) {
    auto pool = ObjectsPool.find(key);
    engine::SceneObject* source = info.SourceObject.Get();
    if (pool == ObjectsPool.end() || !source) continue;
    // With PoolCount 10 and 7 idle, 3 are made. Copies in use do not count as idle, so the list
    // can exceed PoolCount once they come back.
    const int idle = GetIdleCount(source);
    if (idle < info.InitialPoolCount)
      CreateObjects(source, info.InitialPoolCount - idle, pool->second);
  }
}

bool CObjectPoolingSystem::Repool(engine::SceneObject* obj, int count) {
  if (!obj) return false;
  auto pool = ObjectsPool.find(obj->GetId());
  // Needs a recorded policy but does not read IsRepool: an explicit request adds copies even where
  // automatic refill is off.
  if (pool == ObjectsPool.end() || ObjectSource.count(obj->GetId()) == 0) return false;
  CreateObjects(obj, count, pool->second);
  return true;
}

void CObjectPoolingSystem::Autorepool(engine::ObjectId key, PoolList& object_list) {
  auto it = ObjectSource.find(key);
  if (it == ObjectSource.end() || !it->second.IsRepool) return;
  if (engine::SceneObject* source = it->second.SourceObject.Get())
    CreateObjects(source, it->second.RepoolCount, object_list);
}

void CObjectPoolingSystem::CreateObjects(engine::SceneObject* source, int count, PoolList& dest) {
  if (!source) return;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* copy = FreshClone(*source);
    // A failed clone ends the batch; the copies already added stay in the list.
    if (!copy) return;
    // A template that is itself a pooled copy already carries a tag: point it here.
    CPooledObjectTag* tag = copy->GetComponent<CPooledObjectTag>();
    if (!tag) tag = copy->AddComponent<CPooledObjectTag>();
    tag->SourceObject = source;
    copy->SetActive(false);
    dest.emplace_back(copy);
  }
}

void RegisterPoolTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CObjectPoolingSystem>();
  registry.Register<CPooledObjectTag>();
}

}  // namespace entourage
