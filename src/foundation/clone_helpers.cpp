/*
 * Makes and disposes of scene-object copies, through a pool when the caller passes one and
 * directly through the object's world otherwise. The overloads that take an active flag obtain the
 * copy first and then set its state. On release, the pool argument again decides between handing
 * the object to the pool and destroying it.
 */
#include "foundation/clone_helpers.h"

#include "platform/engine/world.h"

namespace entourage {

engine::SceneObject* CCloneHelpers::Clone(engine::SceneObject* obj) {
  if (!obj) return nullptr;
  engine::SceneObject* copy = obj->GetWorld().Clone(*obj);
  if (copy) copy->SetName(CObjectPoolingSystem::CloneName(*obj));
  return copy;
}

engine::SceneObject* CCloneHelpers::Clone(engine::SceneObject* obj, CObjectPoolingSystem* pool,
                                          bool is_active) {
  // Without a pool a null obj gives a null copy, which SetActive then ignores.
  engine::SceneObject* copy = pool ? pool->GetGameObjectFromPool(obj) : Clone(obj);
  SetActive(copy, is_active);
  return copy;
}

engine::SceneObject* CCloneHelpers::CloneFromObjectPool(engine::SceneObject* obj,
                                                        CObjectPoolingSystem* pool,
                                                        bool is_active) {
  return Clone(obj, pool, is_active);
}

engine::SceneObject* CCloneHelpers::Clone(engine::SceneObject* obj, CObjectPoolingSystem* pool,
                                          bool is_active, glm::vec3 position, glm::quat rotation) {
  engine::SceneObject* copy = nullptr;
  if (pool) {
    // The pose goes in with the request, so the copy has it before its active state is set below.
    copy = pool->GetGameObjectFromPool(obj, position, rotation);
  } else if (obj) {
    copy = obj->GetWorld().Clone(*obj, position, rotation);
    if (copy) copy->SetName(CObjectPoolingSystem::CloneName(*obj));
  }
  SetActive(copy, is_active);
  return copy;
}

void CCloneHelpers::Destroy(engine::SceneObject* obj, CObjectPoolingSystem* pool) {
  Destroy(obj, pool, false);
}

void CCloneHelpers::Destroy(engine::SceneObject* obj, CObjectPoolingSystem* pool,
                            bool return_to_pool) {
  if (!obj) return;
  // return_to_pool matters just here; without a pool the object is destroyed whatever the flag
  // says.
  if (pool) {
    pool->ReturnObject(obj, return_to_pool);
  } else {
    obj->GetWorld().Destroy(obj);
  }
}

void CCloneHelpers::SetActive(engine::SceneObject* obj, bool en) {
  if (obj) obj->SetActive(en);
}

}  // namespace entourage
