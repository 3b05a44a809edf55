#include "platform/engine/world.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/engine/log.h"

namespace engine {
namespace {

// Component::IsActiveAndEnabled, read in place by the tick passes (that one is out of line);
// every component in the world's lists has an owner.
inline bool TicksNow(const Component& c) {
  return c.IsEnabled() && c.GetSceneObject().IsActiveInHierarchy();
}

World* gCurrent = nullptr;

std::unique_ptr<SceneObject> MakeRoot(World& world, const char* name) {
  return std::make_unique<SceneObject>(world, name);
}

// One counter for every world: a structure version names one moment of one world.
std::atomic<std::uint64_t> gStructureVersions{0};

constexpr size_t kNoSlot = static_cast<size_t>(-1);

// The tick passes ask for the entries a few places ahead: the component, then its object's
// active flag once the component is at hand. Only live entries are read (a gone component's
// slot is null at once); a prefetch changes nothing but when memory arrives.
constexpr size_t kTickAhead = 8;

inline void AskAhead(const std::vector<Component*>& list, size_t i, size_t count) {
  if (i + kTickAhead < count) {
    const char* far = reinterpret_cast<const char*>(list[i + kTickAhead]);
    __builtin_prefetch(far);
    __builtin_prefetch(far + 64);
  }
}

bool ValidationAskedFor() {
#ifdef ENTOURAGE_VALIDATE
  return true;
#else
  const char* asked = std::getenv("ENTOURAGE_VALIDATE");
  return asked && std::strcmp(asked, "1") == 0;
#endif
}

}  // namespace

World::World(std::string content_dir) : ContentDir(std::move(content_dir)) {
  PreviousCurrent = gCurrent;
  gCurrent = this;
  ContentState = std::make_unique<Content>(*this, ContentDir);
  SceneRoot = MakeRoot(*this, "Scene");
  PersistentRoot = MakeRoot(*this, "Persistent");
  TemplateRoot = MakeRoot(*this, "Templates");
  for (SceneObject* root : {SceneRoot.get(), PersistentRoot.get(), TemplateRoot.get()}) {
    root->RootFlag = true;
    root->ActiveInHierarchy = true;
  }
  PersistentRoot->Persistent = true;
  TemplateRoot->ActiveSelf = false;
  // Destroys are queued during a frame: room for a frame's worth, so a queue in play does not
  // grow (a larger burst grows it once).
  DestroyObjects.reserve(64);
  DestroyComponents.reserve(64);
  TemplateRoot->ActiveInHierarchy = false;
  ValidateEveryFrame = ValidationAskedFor();
  NoteStructureChange();
}

World::~World() {
  // Tear down like a scene unload so hooks see a consistent world, then free everything.
  for (auto& service : Services) service->OnSceneUnloading();
  TearDown(*SceneRoot);
  TearDown(*PersistentRoot);
  Routines.Clear();
  SceneRoot.reset();
  PersistentRoot.reset();
  TemplateRoot.reset();
  ContentState.reset();
  Services.clear();
  if (gCurrent == this) gCurrent = PreviousCurrent;
}

World* World::Current() { return gCurrent; }

void World::NoteStructureChange() {
  StructureVersion = gStructureVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- the frame -------------------------------------------------------------------------

void World::Step(double real_delta) {
  TimeState.BeginFrame(TimeState.GetSource() == ClockSource::Simulated ? TimeState.SimulatedStep()
                                                                       : real_delta);
  InputState.BeginFrame(TimeState.GetFrameCount());  // 1
  if (InputState.IsQuitRequested()) QuitRequested = true;
  RunApplicationEvents();
  RunPhysicsTicks();  // 2
  for (auto& s : Services) s->OnBeforeFrameTicks();
  RunFirstFrames();  // 3
  RunFrameTicks();
  for (auto& s : Services) s->OnAfterFrameTicks();
  Routines.ResumeAll();  // 4
  RunLateTicks();        // 5
  for (auto& s : Services) s->OnAfterLateTicks();
  ProcessDestroys();  // 6
  ProcessSceneLoad();
  for (auto& s : Services) s->OnEndFrame();
  CompactTickList();
  if (ValidateEveryFrame) Validate();
}

void World::RunGuarded(Component& c, const char* hook, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log::Error(std::string(c.TypeName()) + " on \"" + c.GetSceneObject().GetPath() + "\": " + hook +
               " failed: " + e.what());
  }
}

void World::RunApplicationEvents() {
  const bool quit = QuitRequested && !QuitDelivered;
  if (InputState.GetApplicationEvents().empty() && !quit) return;
  QuitDelivered = QuitDelivered || quit;
  auto each = [this](const char* hook, auto&& call) {
    const size_t count = Ticking.size();
    for (size_t i = 0; i < count; ++i) {
      Component* c = Ticking[i];
      if (!c || !(c->TickHooks & Component::kApplicationMoments) || !TicksNow(*c)) continue;
      try {
        call(*c);
      } catch (const std::exception& e) {
        Log::Error(std::string(c->TypeName()) + " on \"" + c->GetSceneObject().GetPath() +
                   "\": " + hook + " failed: " + e.what());
      }
    }
  };
  for (ApplicationEvent event : InputState.GetApplicationEvents()) {
    switch (event) {
      case ApplicationEvent::Paused:
        each("OnApplicationPause", [](Component& c) { c.OnApplicationPause(true); });
        break;
      case ApplicationEvent::Resumed:
        each("OnApplicationPause", [](Component& c) { c.OnApplicationPause(false); });
        break;
      case ApplicationEvent::FocusGained:
        each("OnApplicationFocus", [](Component& c) { c.OnApplicationFocus(true); });
        break;
      case ApplicationEvent::FocusLost:
        each("OnApplicationFocus", [](Component& c) { c.OnApplicationFocus(false); });
        break;
    }
  }
  if (quit) each("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void World::RunPhysicsTicks() {
  const double step = TimeState.GetFixedDeltaTime();
  PhysicsAccumulator += TimeState.GetDeltaTime();
  while (PhysicsAccumulator >= step - 1e-9) {
    PhysicsAccumulator -= step;
    TimeState.SetInPhysicsTick(true);
    const size_t count = Ticking.size();
    for (size_t i = 0; i < count; ++i) {
      AskAhead(Ticking, i, count);
      if (i + kTickAhead / 2 < count)
        if (const Component* near = Ticking[i + kTickAhead / 2]; near && near->Owner)
          __builtin_prefetch(&near->Owner->ActiveInHierarchy);
      Component* c = Ticking[i];
      if (c && (c->TickHooks & Component::kPhysicsTick) && c->FirstFrameDone && TicksNow(*c))
        RunGuarded(*c, "OnPhysicsTick", &Component::OnPhysicsTick);
    }
    for (auto& s : Services) s->OnPhysicsStep(step);
    TimeState.SetInPhysicsTick(false);
  }
}

void World::RunFirstFrames() {
  if (PendingFirstFrame.empty()) return;
  // Components that come to life during this pass wait for the next frame.
  const size_t count = PendingFirstFrame.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = PendingFirstFrame[i];
    if (!c || c->FirstFrameDone || !TicksNow(*c)) continue;
    c->FirstFrameDone = true;
    RunGuarded(*c, "OnFirstFrame", &Component::OnFirstFrame);
  }
  size_t keep = 0;
  for (size_t i = 0; i < PendingFirstFrame.size(); ++i) {
    Component* c = PendingFirstFrame[i];
    if (c && !c->FirstFrameDone) PendingFirstFrame[keep++] = c;
  }
  PendingFirstFrame.resize(keep);
}

void World::RunFrameTicks() {
  const size_t count = Ticking.size();
  for (size_t i = 0; i < count; ++i) {
    AskAhead(Ticking, i, count);
    if (i + kTickAhead / 2 < count)
      if (const Component* near = Ticking[i + kTickAhead / 2]; near && near->Owner)
        __builtin_prefetch(&near->Owner->ActiveInHierarchy);
    Component* c = Ticking[i];
    if (c && (c->TickHooks & Component::kFrameTick) && c->FirstFrameDone && TicksNow(*c))
      RunGuarded(*c, "OnFrameTick", &Component::OnFrameTick);
  }
}

void World::RunLateTicks() {
  const size_t count = Ticking.size();
  for (size_t i = 0; i < count; ++i) {
    AskAhead(Ticking, i, count);
    if (i + kTickAhead / 2 < count)
      if (const Component* near = Ticking[i + kTickAhead / 2]; near && near->Owner)
        __builtin_prefetch(&near->Owner->ActiveInHierarchy);
    Component* c = Ticking[i];
    if (c && (c->TickHooks & Component::kLateTick) && c->FirstFrameDone && TicksNow(*c))
      RunGuarded(*c, "OnLateFrameTick", &Component::OnLateFrameTick);
  }
}

void World::CompactTickList() {
  if (!TickListDirty) return;
  size_t keep = 0;
  for (size_t i = 0; i < Ticking.size(); ++i) {
    Component* c = Ticking[i];
    if (!c) continue;
    c->TickIndex = keep;
    Ticking[keep++] = c;
  }
  Ticking.resize(keep);
  TickListDirty = false;
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::OnComponentCreated(Component& c) {
  // Components that override no tick hook (most of a bystander) stay off the tick list.
  if (c.TickHooks) {
    c.TickIndex = Ticking.size();
    Ticking.push_back(&c);
  }
  PendingFirstFrame.push_back(&c);
}

void World::OnComponentGone(Component& c) {
  if (c.TickIndex != kNoSlot && c.TickIndex < Ticking.size() && Ticking[c.TickIndex] == &c) {
    Ticking[c.TickIndex] = nullptr;
    TickListDirty = true;
  }
  c.TickIndex = kNoSlot;
  for (Component*& p : PendingFirstFrame)
    if (p == &c) p = nullptr;
  Routines.StopAllOf(&c);
}

void World::ActivateComponent(Component& c) {
  if (c.DestroyQueued) return;
  if (!c.Created) {
    c.Created = true;
    OnComponentCreated(c);
    RunGuarded(c, "OnCreate", &Component::OnCreate);
  }
  if (!c.Owner->ActiveInHierarchy) return;
  if (c.Enabled && !c.Activated) {
    c.Activated = true;
    RunGuarded(c, "OnActivate", &Component::OnActivate);
  }
}

// The activation walks snapshot an object's children in a buffer kept for their depth of
// recursion (a hook may start a nested walk: that one takes the next depth), so a walk over a
// hierarchy the world has seen before allocates nothing. The buffers are looked up by index on
// every access: a nested walk may add a depth and move the outer vector.
World::ChildSnapshot::ChildSnapshot(World& world, const SceneObject& object)
    : Owner(world), Depth(world.WalkDepth++) {
  if (Depth == Owner.WalkScratch.size()) Owner.WalkScratch.emplace_back();
  std::vector<Ref<SceneObject>>& snapshot = Owner.WalkScratch[Depth];
  snapshot.clear();
  for (auto& child : object.Children) snapshot.emplace_back(child.get());
}

World::ChildSnapshot::~ChildSnapshot() {
  Owner.WalkScratch[Depth].clear();  // releases the references
  --Owner.WalkDepth;
}

SceneObject* World::ChildSnapshot::At(size_t i) const { return Owner.WalkScratch[Depth][i].Get(); }

size_t World::ChildSnapshot::Size() const { return Owner.WalkScratch[Depth].size(); }

// Sizes the walks' buffers for the deepest and widest hierarchy of the loaded scene, so the
// first activation or deactivation of a part of it (a gate opening) does not allocate them.
void World::ReserveWalks(const SceneObject& root) {
  size_t depth_needed = 0, width_needed = 0;
  auto measure = [&](auto& self, const SceneObject& object, size_t depth) -> void {
    if (object.Children.empty()) return;
    depth_needed = std::max(depth_needed, depth + 1);
    width_needed = std::max(width_needed, object.Children.size());
    for (const auto& child : object.Children) self(self, *child, depth + 1);
  };
  measure(measure, root, 0);
  // A nested walk started by a hook stacks on top of an outer one.
  depth_needed *= 2;
  if (WalkScratch.size() < depth_needed) WalkScratch.resize(depth_needed);
  for (auto& scratch : WalkScratch) scratch.reserve(width_needed);
}

void World::Activate(SceneObject& object) {
  if (!object.ActiveInHierarchy) return;
  // Components may be added by a hook while we walk: index loops, re-reading sizes.
  for (size_t i = 0; i < object.Components.size(); ++i) {
    ActivateComponent(*object.Components[i]);
    if (!object.ActiveInHierarchy) return;
  }
  if (object.Children.empty()) return;
  // A hook may move a child away (surviving loads) or add one while we walk: walk a snapshot.
  ChildSnapshot children(*this, object);
  for (size_t i = 0; i < children.Size(); ++i) {
    SceneObject* child = children.At(i);
    if (child && child->ActiveInHierarchy && !child->DestroyQueued) Activate(*child);
  }
}

void World::Deactivate(SceneObject& object) {
  if (!object.Children.empty()) {
    ChildSnapshot children(*this, object);
    for (size_t i = 0; i < children.Size(); ++i) {
      SceneObject* child = children.At(i);
      if (child && !child->ActiveInHierarchy) Deactivate(*child);
    }
  }
  for (size_t i = 0; i < object.Components.size(); ++i) {
    Component* c = object.Components[i].get();
    Routines.StopAllOf(c);
    if (c->Activated) {
      c->Activated = false;
      RunGuarded(*c, "OnDeactivate", &Component::OnDeactivate);
    }
  }
}

void World::TearDown(SceneObject& object) {
  // Children first; for each object its deactivation hooks, then its destruction hooks.
  for (size_t i = 0; i < object.Children.size(); ++i) TearDown(*object.Children[i]);
  for (auto& c : object.Components) {
    Routines.StopAllOf(c.get());
    if (c->Activated) {
      c->Activated = false;
      RunGuarded(*c, "OnDeactivate", &Component::OnDeactivate);
    }
  }
  for (auto& c : object.Components) {
    if (c->Created && !c->DestroyQueued) {
      c->DestroyQueued = true;
      RunGuarded(*c, "OnDestroy", &Component::OnDestroy);
    }
  }
  object.DestroyQueued = true;
}

// ---- objects -----------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  SceneObject* holder = parent ? parent : SceneRoot.get();
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  raw->Parent = holder;
  raw->MarkWorldDirty();
  raw->Persistent = holder->Persistent;
  holder->Children.push_back(std::move(object));
  NoteHierarchyChange();
  raw->ActivationChanged(false);
  return raw;
}

SceneObject* World::Clone(const SceneObject& original, SceneObject* parent) {
  return AttachClone(ContentState->CloneTree(original), parent, nullptr);
}

SceneObject* World::Clone(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                          SceneObject* parent) {
  const Pose pose{position, rotation};
  return AttachClone(ContentState->CloneTree(original), parent, &pose);
}

// The copy is placed before it is attached, so its creation hooks see its final pose.
SceneObject* World::AttachClone(std::unique_ptr<SceneObject> copy, SceneObject* parent,
                                const Pose* pose) {
  if (!copy) return nullptr;
  SceneObject* holder = parent ? parent : SceneRoot.get();
  SceneObject* raw = copy.get();
  raw->Parent = holder;
  raw->MarkWorldDirty();
  raw->Persistent = holder->Persistent;
  holder->Children.push_back(std::move(copy));
  NoteHierarchyChange();
  if (pose) {
    raw->SetPosition(pose->Position);
    raw->SetRotation(pose->Rotation);
  }
  raw->ActivationChanged(false);
  return raw;
}

void World::Destroy(SceneObject* object) {
  if (!object || object->RootFlag || object->DestroyQueued) return;
  DestroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->DestroyQueued) return;
  DestroyComponents.emplace_back(component);
}

void World::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  SceneObject* top = object;
  while (top->GetParent()) top = top->GetParent();
  if (top->Persistent) return;
  std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    o.Persistent = true;
    for (auto& child : o.Children) mark(*child);
  };
  mark(*top);
  top->SetParent(PersistentRoot.get(), true);
}

void World::ProcessDestroys() {
  if (!DestroyComponents.empty() || !DestroyObjects.empty()) NoteStructureChange();
  // Destroys queued by destruction hooks are handled in the same pass.
  for (size_t i = 0; i < DestroyComponents.size(); ++i) {
    Component* c = DestroyComponents[i].Get();
    if (!c || c->DestroyQueued) continue;
    Routines.StopAllOf(c);
    if (c->Activated) {
      c->Activated = false;
      RunGuarded(*c, "OnDeactivate", &Component::OnDeactivate);
    }
    if (c->Created) RunGuarded(*c, "OnDestroy", &Component::OnDestroy);
    c->DestroyQueued = true;
    SceneObject& owner = c->GetSceneObject();
    auto& list = owner.Components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
      OnComponentGone(*c);
      list.erase(it);
    }
  }
  DestroyComponents.clear();
  for (size_t i = 0; i < DestroyObjects.size(); ++i) {
    SceneObject* o = DestroyObjects[i].Get();
    if (!o || o->DestroyQueued) continue;
    TearDown(*o);
    SceneObject* parent = o->Parent;
    if (!parent) continue;
    auto& siblings = parent->Children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == o; });
    if (it != siblings.end()) siblings.erase(it);
  }
  DestroyObjects.clear();
}

// ---- queries -----------------------------------------------------------------------------

SceneObject* World::FindByPath(std::string_view path) const {
  if (SceneObject* o = SceneRoot->Find(path); o && o != SceneRoot.get()) return o;
  if (SceneObject* o = PersistentRoot->Find(path); o && o != PersistentRoot.get()) return o;
  return nullptr;
}

namespace {
void CollectTagged(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out,
                   bool first_only) {
  for (size_t i = 0; i < o.GetChildCount(); ++i) {
    SceneObject* child = o.GetChild(i);
    if (!child->IsActiveInHierarchy() || child->IsDestroyQueued()) continue;
    if (child->CompareTag(tag)) {
      out.push_back(child);
      if (first_only) return;
    }
    CollectTagged(*child, tag, out, first_only);
    if (first_only && !out.empty()) return;
  }
}
}  // namespace

SceneObject* World::FindWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  CollectTagged(*SceneRoot, tag, found, true);
  if (found.empty()) CollectTagged(*PersistentRoot, tag, found, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  CollectTagged(*SceneRoot, tag, found, false);
  CollectTagged(*PersistentRoot, tag, found, false);
  return found;
}

// ---- scenes ------------------------------------------------------------------------------

void World::LoadScene(std::string_view name) { PendingScene = std::string(name); }

void World::LoadScene(int build_index) {
  const auto& list = ContentState->GetBuildList();
  if (build_index < 0 || build_index >= static_cast<int>(list.size())) {
    Log::Error("scene: no scene with build number " + std::to_string(build_index) + " in " +
               ContentState->GetDir() + "/build.json");
    return;
  }
  PendingScene = list[build_index];
}

int World::GetSceneCount() const { return static_cast<int>(ContentState->GetBuildList().size()); }

int World::GetActiveSceneBuildIndex() const { return ContentState->BuildIndexOf(ActiveSceneName); }

void World::ProcessSceneLoad() {
  if (PendingScene.empty()) return;
  std::string name = std::move(PendingScene);
  PendingScene.clear();
  LoadSceneNow(name);
}

bool World::LoadSceneNow(std::string_view name) {
  std::vector<LoadError> errors;
  // The outgoing scene is released once the incoming file proved readable and well formed,
  // before any incoming object is made: the two scenes are never alive together, and a file
  // that cannot be read or parsed still leaves the current scene in place.
  std::unique_ptr<SceneObject> root =
      ContentState->BuildScene(name, errors, [this] { ReleaseOutgoingScene(); });
  for (const LoadError& e : errors) Log::Error(e.Format());
  if (!root) {
    if (OutgoingReleased) {
      // Not reached with the content as it is (a root once made is returned): the scene is
      // gone already, so the world goes on with the empty one that stands in for it.
      Log::Error("scene: \"" + std::string(name) + "\" was not loaded; the scene is empty");
      InstallScene(MakeRoot(*this, "Scene"), std::string(name));
      return false;
    }
    Log::Error("scene: \"" + std::string(name) + "\" was not loaded; the current scene stays");
    return false;
  }
  ReplaceScene(std::move(root), std::string(name));
  return true;
}

void World::TearDownScene() {
  NoteStructureChange();
  for (auto& s : Services) s->OnSceneUnloading();
  TearDown(*SceneRoot);
  SceneRoot.reset();
  DestroyObjects.clear();
  DestroyComponents.clear();
}

void World::ReleaseOutgoingScene() {
  OutgoingReleased = true;
  TearDownScene();
  // Until the incoming scene is installed, objects made in the scene land in a stand-in
  // root (inactive: nothing there runs) that goes with the install.
  SceneRoot = MakeRoot(*this, "Scene");
  SceneRoot->RootFlag = true;
}

void World::LoadSceneNow(std::string_view name,
                         const std::function<void(SceneObject& root)>& build) {
  auto root = std::make_unique<SceneObject>(*this, "Scene");
  root->RootFlag = true;
  root->ActiveInHierarchy = false;
  build(*root);
  ReplaceScene(std::move(root), std::string(name));
}

void World::ReplaceScene(std::unique_ptr<SceneObject> root, std::string name) {
  if (!OutgoingReleased) TearDownScene();
  InstallScene(std::move(root), std::move(name));
}

void World::InstallScene(std::unique_ptr<SceneObject> root, std::string name) {
  OutgoingReleased = false;
  SceneRoot = std::move(root);
  SceneRoot->RootFlag = true;
  SceneRoot->ActiveSelf = true;
  ActiveSceneName = std::move(name);
  NoteStructureChange();
  // Every creation and activation hook of the scene runs here, before any first frame.
  SceneRoot->RefreshActiveInHierarchy();
  ReserveWalks(*SceneRoot);
  Activate(*SceneRoot);
  for (auto& s : Services) s->OnSceneLoaded();
}

// ---- digest ------------------------------------------------------------------------------

namespace {
struct Fnv {
  std::uint64_t H = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) H = (H ^ b[i]) * 1099511628211ull;
  }
  void Float(float f) {
    if (f == 0) f = 0;  // -0 and +0 hash alike
    Bytes(&f, sizeof f);
  }
};

void HashTree(const SceneObject& o, Fnv& h, size_t& count) {
  for (size_t i = 0; i < o.GetChildCount(); ++i) {
    const SceneObject& c = *o.GetChild(i);
    if (c.IsOutsideDigest()) continue;
    ++count;
    h.Bytes(c.GetName().data(), c.GetName().size());
    unsigned char active = c.IsActiveSelf() ? 1 : 0;
    h.Bytes(&active, 1);
    glm::vec3 p = c.GetLocalPosition(), s = c.GetLocalScale();
    glm::quat q = c.GetLocalRotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) h.Float(f);
    HashTree(c, h, count);
  }
}
}  // namespace

std::uint64_t World::Digest() const {
  Fnv h;
  size_t count = 0;
  HashTree(*SceneRoot, h, count);
  HashTree(*PersistentRoot, h, count);
  return h.H;
}

namespace {
size_t CountTree(const SceneObject& o) {
  size_t n = 0;
  for (size_t i = 0; i < o.GetChildCount(); ++i) n += 1 + CountTree(*o.GetChild(i));
  return n;
}
}  // namespace

size_t World::ObjectCount() const { return CountTree(*SceneRoot) + CountTree(*PersistentRoot); }

}  // namespace engine
