// The world: the live scene, the run-long objects, the clocks, input and the frame.
//
// World::Step runs one frame in this order (the only place the order is written):
//   1. input is sampled; then the application's events of this frame (pause, resume, focus,
//      and a quit the input asked for) reach every active and enabled component, in
//      creation order (OnApplicationPause, OnApplicationFocus, OnApplicationQuit);
//   2. physics ticks at the fixed step as often as the game clock needs: OnPhysicsTick,
//      then the services integrate bodies and raise contacts;
//   3. OnFirstFrame for components that became active since the last frame, then
//      OnFrameTick for every active and enabled component, in creation order;
//   4. deferred routines resume, in start order;
//   5. OnLateFrameTick, then the services' late work (camera rig blending);
//   6. deferred destroys, then a pending scene load, then the end-of-frame services
//      (the preference store saves here);
//   7. the front end presents the frame (or, headless, just counts it).
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace engine {

// An engine service (physics, navigation, UI, ...) hooks into the frame through these.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void OnPhysicsStep(double /*step*/) {}  // step 2, after the components' physics ticks
  virtual void OnBeforeFrameTicks() {}            // step 3, before any frame tick (UI presses)
  virtual void OnAfterFrameTicks() {}  // step 3, after every frame tick (agents, animators)
  virtual void OnAfterLateTicks() {}   // step 5
  virtual void OnEndFrame() {}         // step 6, after destroys and loads
  virtual void OnSceneUnloading() {}   // before the old scene is torn down
  virtual void OnSceneLoaded() {}      // after the new scene's creation hooks
  // A watched object (SceneObject::SetMoveWatch) changed layer.
  virtual void OnWatchedLayerChanged(SceneObject& /*object*/) {}
};

class World {
 public:
  explicit World(std::string content_dir = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the running game lives in (the most recently created one that is alive). For
  // the executable's own use: components, clocks and partner look-ups are handed their world.
  static World* Current();

  Time& GetTime() { return TimeState; }
  Input& GetInput() { return InputState; }
  Random& GetRandom() { return Random::Global(); }
  Content& GetContent() { return *ContentState; }
  RoutineScheduler& GetRoutines() { return Routines; }

  // One frame; `real_delta` is the real time it took (the simulated clock passes a fixed step).
  void Step(double real_delta);
  void Step() { Step(TimeState.SimulatedStep()); }

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
  // Puts a copy made earlier by GetContent().CloneTree (kept outside the scene until now) where
  // Clone would put one made now: the last child of `parent` (null: the scene's top level).
  SceneObject* AttachPrepared(std::unique_ptr<SceneObject> copy, SceneObject* parent = nullptr) {
    return AttachClone(std::move(copy), parent, nullptr);
  }
  SceneObject* Clone(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                     SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);  // at the end of the frame, with its descendants
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);

  SceneObject* FindByPath(
      std::string_view path) const;  // "/A/B" in the scene, then the run-long objects
  SceneObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    SceneRoot->CollectInChildren(out, include_inactive);
    PersistentRoot->CollectInChildren(out, include_inactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    if (T* t = SceneRoot->GetComponentInChildren<T>(include_inactive)) return t;
    return PersistentRoot->GetComponentInChildren<T>(include_inactive);
  }
  SceneObject& GetSceneRoot() { return *SceneRoot; }
  SceneObject& GetPersistentRoot() { return *PersistentRoot; }
  SceneObject& GetTemplateRoot() { return *TemplateRoot; }

  // Scenes: take effect at step 6 of the frame.
  void LoadScene(std::string_view name);
  void LoadScene(int build_index);
  int GetSceneCount() const;
  const std::string& GetActiveSceneName() const { return ActiveSceneName; }
  int GetActiveSceneBuildIndex() const;
  bool HasPendingSceneLoad() const { return !PendingScene.empty(); }
  // Builds a scene at once (tests, start-up); false, with the errors logged, when it cannot load.
  bool LoadSceneNow(std::string_view name);
  // Replaces the scene with one built in code (tests): `build` fills the new, inactive root.
  void LoadSceneNow(std::string_view name, const std::function<void(SceneObject& root)>& build);

  // Services.
  template <class T>
  T* AddService(std::unique_ptr<T> service) {
    T* raw = service.get();
    ServiceIndex[std::type_index(typeid(T))] = raw;
    Services.push_back(std::move(service));
    return raw;
  }
  template <class T>
  T* GetService() const {
    auto it = ServiceIndex.find(std::type_index(typeid(T)));
    return it == ServiceIndex.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Digest of every scene object's name, active flag and transform (headless comparison).
  std::uint64_t Digest() const;
  size_t ObjectCount() const;
  // Grows whenever an object changes parent: what services derive from the hierarchy is
  // stale once it has moved on.
  std::uint64_t GetHierarchyVersion() const { return HierarchyVersion; }
  void NoteHierarchyChange() {
    ++HierarchyVersion;
    NoteStructureChange();
  }
  // Changes whenever the set or the order of scene objects and components may have changed:
  // an object created, attached, moved in the hierarchy or among its siblings, a component
  // added, a destroy carried out, a scene loaded. A list of components found by type is
  // current while this stays the same. The values are unique across every world of the
  // process, so a value seen in one world never matches another's.
  std::uint64_t GetStructureVersion() const { return StructureVersion; }
  void NoteStructureChange();
  // Validation: the engine's invariants (validate.cpp) checked after every frame. Off unless
  // switched on: validation builds (ENTOURAGE_VALIDATE) and an environment with
  // ENTOURAGE_VALIDATE=1 (the test suite sets it) switch it on for every world; release play
  // pays one test per frame. A broken invariant is logged, then the process aborts.
  void SetValidateEveryFrame(bool on) { ValidateEveryFrame = on; }
  bool GetValidateEveryFrame() const { return ValidateEveryFrame; }
  // Every broken invariant, one line each (empty when all hold): the tick list and the
  // first-frame list against the scene trees, every object's reference anchor, the hierarchy's
  // parent links, and each created component's own (Component::ValidateInvariants).
  std::vector<std::string> FindBrokenInvariants() const;
  // Logs what FindBrokenInvariants finds and aborts when it finds anything.
  void Validate() const;

  bool IsQuitRequested() const { return QuitRequested; }
  void RequestQuit() { QuitRequested = true; }

  // Engine side (scene objects and components call these).
  void OnComponentCreated(Component& component);
  void OnComponentGone(Component& component);
  void RunGuarded(Component& component, const char* hook, void (Component::*fn)());
  void ActivateComponent(Component& component);
  void Activate(SceneObject& object);    // runs creation and activation hooks of the subtree
  void Deactivate(SceneObject& object);  // runs deactivation hooks, stops routines
  // Watched objects that moved since the list was last taken: `take(object)` for each, in the
  // order they moved, then the list is empty. Objects the calls move are taken too.
  template <class Take>
  void TakeMovedObjects(Take&& take) {
    for (size_t i = 0; i < Moved.size(); ++i) {
      SceneObject* object = Moved[i];
      if (!object) continue;  // destroyed while listed
      Moved[i] = nullptr;
      object->MovedIndex = -1;
      take(*object);
    }
    Moved.clear();
  }
  size_t GetMovedCount() const { return Moved.size(); }
  // Room for `count` entries, so listing that many moves allocates nothing (physics asks).
  void ReserveMovedList(size_t count) { Moved.reserve(count); }
  int ListMoved(SceneObject& object) {
    Moved.push_back(&object);
    return static_cast<int>(Moved.size() - 1);
  }
  void UnlistMoved(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Moved.size()) Moved[index] = nullptr;
  }
  void NoteWatchedLayerChange(SceneObject& object) {
    for (auto& service : Services) service->OnWatchedLayerChanged(object);
  }

 private:
  std::uint64_t HierarchyVersion = 0;
  std::uint64_t StructureVersion = 0;
  void RunPhysicsTicks();
  void RunApplicationEvents();
  void RunFirstFrames();
  void RunFrameTicks();
  void RunLateTicks();
  void ProcessDestroys();
  void ProcessSceneLoad();
  void TearDown(SceneObject& object);
  void ReserveWalks(const SceneObject& root);
  // A snapshot of an object's children for one activation walk, in a reused buffer.
  class ChildSnapshot {
   public:
    ChildSnapshot(World& world, const SceneObject& object);
    ~ChildSnapshot();
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    size_t Size() const;
    SceneObject* At(size_t i) const;

   private:
    World& Owner;
    size_t Depth;
  };
  void CompactTickList();
  void ReplaceScene(std::unique_ptr<SceneObject> root, std::string name);
  void TearDownScene();         // unload hooks, then the scene root and what waits to go
  void ReleaseOutgoingScene();  // the unload half of a scene load: hooks, then free
  void InstallScene(std::unique_ptr<SceneObject> root, std::string name);
  void ValidateObject(const SceneObject& object, const SceneObject* parent, size_t& created,
                      std::vector<std::string>& broken) const;
  struct Pose {
    glm::vec3 Position;
    glm::quat Rotation;
  };
  SceneObject* AttachClone(std::unique_ptr<SceneObject> copy, SceneObject* parent,
                           const Pose* pose);

  std::string ContentDir;
  Time TimeState;
  Input InputState;
  RoutineScheduler Routines{TimeState};
  std::unique_ptr<Content> ContentState;
  std::vector<SceneObject*> Moved;  // before the roots: objects unlist themselves as they go
  std::unique_ptr<SceneObject> SceneRoot;
  std::unique_ptr<SceneObject> PersistentRoot;
  std::unique_ptr<SceneObject> TemplateRoot;
  std::vector<Component*> Ticking;  // created components, creation order; null = gone
  std::vector<Component*> PendingFirstFrame;
  std::vector<std::vector<Ref<SceneObject>>> WalkScratch;  // one buffer per walk depth
  size_t WalkDepth = 0;
  std::vector<Ref<SceneObject>> DestroyObjects;
  std::vector<Ref<Component>> DestroyComponents;
  std::vector<std::unique_ptr<WorldService>> Services;
  std::unordered_map<std::type_index, WorldService*> ServiceIndex;
  std::string PendingScene;
  std::string ActiveSceneName;
  double PhysicsAccumulator = 0;
  bool QuitRequested = false;
  bool QuitDelivered = false;
  bool TickListDirty = false;
  bool OutgoingReleased = false;  // the outgoing scene is gone; a stand-in root is in place
  bool ValidateEveryFrame = false;
  World* PreviousCurrent = nullptr;
};

}  // namespace engine
