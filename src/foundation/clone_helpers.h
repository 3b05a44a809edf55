// The clone and destroy helpers the gameplay and UI use over the object pool. A copy taken
// from the pool comes back inactive; these helpers set it active or not as the caller asks.
// With no pool (null) they clone and destroy directly.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "foundation/object_pooling_system.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CCloneHelpers {
 public:
  // A new copy named "cloned " + the original's name; null for a null original.
  static engine::SceneObject* Clone(engine::SceneObject* obj);
  // A copy from the pool (or, without one, a fresh clone) set active or inactive as asked.
  // A null result is left alone.
  static engine::SceneObject* Clone(engine::SceneObject* obj, CObjectPoolingSystem* pool,
                                    bool is_active);
  static engine::SceneObject* CloneFromObjectPool(engine::SceneObject* obj,
                                                  CObjectPoolingSystem* pool, bool is_active);
  static engine::SceneObject* Clone(engine::SceneObject* obj, CObjectPoolingSystem* pool,
                                    bool is_active, glm::vec3 position, glm::quat rotation);
  // Queues `obj` for destruction through the pool (ReturnObject(obj, false)).
  static void Destroy(engine::SceneObject* obj, CObjectPoolingSystem* pool);
  static void Destroy(engine::SceneObject* obj, CObjectPoolingSystem* pool, bool return_to_pool);
  static void SetActive(engine::SceneObject* obj, bool en);
};

}  // namespace entourage
