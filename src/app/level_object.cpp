/*
 * Locates the level's camera rig in two steps: LoadLevelObjects fills the tag cache from the
 * level's own subtree, and MakeActive later takes the rig from that cache and hands it to the
 * manager, so loading has to come first.
 */
#include "app/level_object.h"

#include "app/game_manager_base.h"
#include "app/item_tags.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace entourage {

void CLevelObject::Describe(engine::Fields& f) {
  f("RequireSceneReloadAtRestart", RequireSceneReloadAtRestart);
}

void CLevelObject::LoadLevelObjects() {
  // Assigning a fresh cacher drops whatever an earlier load left behind.
  TaggedObjectCacher = CTaggedObjectCacher{};
  TaggedObjectCacher.CacheChildGameObjectsForGivenTag(GetSceneObject(), CItemTags::CMCamera);
}

void CLevelObject::MakeActive(CGameManagerBase* game_manager) {
  if (!game_manager) {
    engine::Log::Error("CLevelObject on \"" + GetSceneObject().GetPath() +
                       "\": no game manager to install the level's camera rig in");
    return;
  }
  const CTaggedObjectCacher::CachedList& rigs =
      TaggedObjectCacher.GetObjectsOfGivenTag(CItemTags::CMCamera);
  // An empty list, a null reference and an object that is not a SceneObject all end up as null, so
  // one check covers them.
  engine::SceneObject* rig =
      rigs.empty() ? nullptr : dynamic_cast<engine::SceneObject*>(rigs.front().Get());
  if (!rig) {
    engine::Log::Error("CLevelObject on \"" + GetSceneObject().GetPath() +
                       "\": CameraRig: no active descendant tagged \"" +
                       std::string(CItemTags::CMCamera) +
                       "\"; the level has no camera rig to install");
    return;
  }
  game_manager->SetCameraRig(rig);
}

}  // namespace entourage
