/*
 * Keeps a tree of objects in which a parent owns its children, and derives world poses and
 * activity from local values. World-space setters convert into the parent's space, store the local
 * value and mark the subtree dirty; matrices are rebuilt when next read. SetActive and SetParent
 * both end in ActivationChanged, which updates the flags before the World activates or deactivates
 * anything. The World is also told of structure changes, watched moves and components about to go.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <unordered_set>

#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"

namespace engine {

const std::string& SharedTag::Untagged() {
  // Never destroyed: objects torn down late in the process may still read it.
  static const std::string& untagged = *new std::string("Untagged");
  return untagged;
}

// Equal tags end up pointing at the same string. The default text keeps its single copy in
// Untagged() and never enters the set; for other texts insert returns the element already there,
// if any.
SharedTag& SharedTag::operator=(std::string text) {
  if (text == Untagged()) {
    Text = &Untagged();
    return *this;
  }
  // Node-based: a text's place never moves while others are added. Never destroyed, like
  // Untagged.
  static auto& texts = *new std::unordered_set<std::string>;
  Text = &*texts.insert(std::move(text)).first;
  return *this;
}

SceneObject::SceneObject(World& world, std::string name) : Owner(&world) { Name = std::move(name); }

SceneObject::~SceneObject() {
  // Children and components go first so their Refs read as null before ours.
  Children.clear();
  // The world's moved list must not keep an entry for an object that is going.
  if (MovedIndex >= 0) Owner->UnlistMoved(MovedIndex);
  // Every component is reported while all of them still exist; destruction starts only afterwards.
  for (auto& c : Components) Owner->OnComponentGone(*c);
  Components.clear();
}

void SceneObject::SetLayer(int layer) {
  // Clamped before the comparison: 40 becomes 31, which is no change for an object already on
  // layer 31.
  layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  if (layer == Layer) return;
  Layer = layer;
  if (MoveWatch) Owner->NoteWatchedLayerChange(*this);
}

void SceneObject::SetActive(bool active) {
  if (ActiveSelf == active) return;
  bool was = ActiveInHierarchy;
  ActiveSelf = active;
  ActivationChanged(was);
}

void SceneObject::RefreshActiveInHierarchy() {
  ActiveInHierarchy = ActiveSelf && (RootFlag ? true : (Parent && Parent->ActiveInHierarchy));
  for (auto& child : Children) child->RefreshActiveInHierarchy();
}

// `was_active` is the hierarchy flag from before the change. Switching an object on under an
// inactive parent gives false before and after, so no hooks run, and the descendants need no
// refresh because the value they build on is unchanged.
void SceneObject::ActivationChanged(bool was_active) {
  bool parent_active = RootFlag ? true : (Parent && Parent->ActiveInHierarchy);
  bool now = ActiveSelf && parent_active;
  if (now == was_active) {
    ActiveInHierarchy = now;
    return;
  }
  if (now) {
    RefreshActiveInHierarchy();
    Owner->Activate(*this);
  } else {
    // Flags first, so a deactivation hook that switches something on under this object
    // cannot leave it marked active under an inactive parent.
    RefreshActiveInHierarchy();
    Owner->Deactivate(*this);
  }
}

// The hidden root is reported as null, while the private Parent field still points to it.
SceneObject* SceneObject::GetParent() const {
  return Parent && !Parent->RootFlag ? Parent : nullptr;
}

SceneObject* SceneObject::GetRoot() const {
  const SceneObject* o = this;
  while (o->Parent) o = o->Parent;
  return const_cast<SceneObject*>(o);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->Parent)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keep_world_pose) {
  if (!parent) parent = Persistent ? &Owner->GetPersistentRoot() : &Owner->GetSceneRoot();
  // IsDescendantOf starts at the object itself, so this refuses both a self-parent and a cycle.
  if (parent == Parent || parent->IsDescendantOf(this)) return;
  // Read while the old parent still applies. The setters below run after Parent has changed, and
  // so convert this pose into the new parent's space.
  glm::vec3 pos = GetPosition();
  glm::quat rot = GetRotation();
  glm::vec3 scale = GetLossyScale();
  bool was_active = ActiveInHierarchy;

  // Holds ownership during the move; erasing the slot without it would destroy this object.
  std::unique_ptr<SceneObject> self;
  if (Parent) {
    auto& siblings = Parent->Children;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    return;  // a detached object is owned by whoever built it
  }
  Parent = parent;
  parent->Children.push_back(std::move(self));
  MarkWorldDirty();
  Owner->NoteHierarchyChange();
  if (keep_world_pose) {
    SetPosition(pos);
    SetRotation(rot);
    glm::vec3 parent_scale = parent->RootFlag ? glm::vec3(1) : parent->GetLossyScale();
    SetLocalScale(SafeDivide(scale, parent_scale));
  }
  // Done last, so activation hooks see the object in its new place and pose.
  ActivationChanged(was_active);
}

int SceneObject::GetSiblingIndex() const {
  if (!Parent) return 0;
  auto& siblings = Parent->Children;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

// `index` is the final position, because the object is taken out before it is inserted. Moving A
// to 2 in A B C D leaves B C D, then gives B C A D.
void SceneObject::SetSiblingIndex(int index) {
  if (!Parent) return;
  auto& siblings = Parent->Children;
  int current = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (index == current) return;
  auto self = std::move(siblings[current]);
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + index, std::move(self));
  Owner->NoteStructureChange();
}

void SceneObject::DetachChildren() {
  while (!Children.empty()) Children.back()->SetParent(nullptr, true);
}

// Takes the first live child with a matching name at each level and never backtracks: with two
// children named A, "A/B" is null if only the second has a B. Empty parts and "." are skipped, so
// "/A//B" equals "A/B", and an empty path returns this object.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const SceneObject* next = nullptr;
    for (auto& child : current->Children)
      if (child->Name == part && !child->DestroyQueued) {
        next = child.get();
        break;
      }
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::GetPath() const {
  if (RootFlag) return "/";
  std::string path;
  for (const SceneObject* o = this; o && !o->RootFlag; o = o->Parent) path = "/" + o->Name + path;
  return path;
}

glm::vec3 SceneObject::GetLocalEulerAngles() const { return EulerFromQuat(LocalRotation); }
void SceneObject::SetLocalEulerAngles(glm::vec3 degrees) {
  SetLocalRotation(QuatFromEuler(degrees));
}

// Scales first, then rotates, then translates, then applies the parent's matrix. The recursion
// cleans the ancestors before this object, so MarkWorldDirty can stop at a dirty object without
// missing a clean descendant. The hidden root's own transform is left out.
const glm::mat4& SceneObject::WorldMatrix() const {
  if (WorldDirty) {
    const glm::mat4 local = glm::translate(glm::mat4(1), LocalPosition) *
                            glm::mat4_cast(LocalRotation) * glm::scale(glm::mat4(1), LocalScale);
    WorldCache = Parent && !Parent->RootFlag ? Parent->WorldMatrix() * local : local;
    WorldDirty = false;
  }
  return WorldCache;
}

void SceneObject::MarkWorldDirty() {
  if (WorldDirty) return;  // its subtree is dirty already
  WorldDirty = true;
  if (MoveWatch && MovedIndex < 0) MovedIndex = Owner->ListMoved(*this);
  for (auto& child : Children) child->MarkWorldDirty();
}

glm::mat4 SceneObject::GetLocalToWorld() const { return WorldMatrix(); }

glm::mat4 SceneObject::GetWorldToLocal() const { return glm::inverse(GetLocalToWorld()); }

// Needs only the parent's matrix, so this object's own cache is not rebuilt. Under a parent at
// (10, 0, 0) with scale 2, local (1, 0, 0) gives (12, 0, 0).
glm::vec3 SceneObject::GetPosition() const {
  if (Parent && !Parent->RootFlag)
    return glm::vec3(Parent->WorldMatrix() * glm::vec4(LocalPosition, 1));
  return LocalPosition;
}

void SceneObject::SetPosition(glm::vec3 p) {
  if (Parent && !Parent->RootFlag)
    LocalPosition = glm::vec3(Parent->GetWorldToLocal() * glm::vec4(p, 1));
  else
    LocalPosition = p;
  MarkWorldDirty();
}

glm::quat SceneObject::GetRotation() const {
  if (Parent && !Parent->RootFlag) return Parent->GetRotation() * LocalRotation;
  return LocalRotation;
}

// World rotation is parent * local, so the local part is inverse(parent) * world. Normalizing
// keeps rounding errors from building up.
void SceneObject::SetRotation(glm::quat q) {
  if (Parent && !Parent->RootFlag)
    LocalRotation = glm::normalize(glm::inverse(Parent->GetRotation()) * q);
  else
    LocalRotation = glm::normalize(q);
  MarkWorldDirty();
}

glm::vec3 SceneObject::GetEulerAngles() const { return EulerFromQuat(GetRotation()); }
void SceneObject::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

// Multiplies scales axis by axis and ignores rotations, so it cannot express the skew that a
// rotated child gets under an unevenly scaled parent.
glm::vec3 SceneObject::GetLossyScale() const {
  if (Parent && !Parent->RootFlag) return Parent->GetLossyScale() * LocalScale;
  return LocalScale;
}

glm::vec3 SceneObject::GetForward() const { return GetRotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::GetUp() const { return GetRotation() * glm::vec3(0, 1, 0); }
glm::vec3 SceneObject::GetRight() const { return GetRotation() * glm::vec3(1, 0, 0); }

void SceneObject::LookAt(glm::vec3 target, glm::vec3 up) {
  glm::vec3 forward = target - GetPosition();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(forward, forward) < 1e-12f) return;
  SetRotation(LookRotation(forward, up));
}

// A local delta is turned by the object's rotation but not scaled: one unit forward is one world
// unit at any scale.
void SceneObject::Translate(glm::vec3 delta, bool world_space) {
  SetPosition(GetPosition() + (world_space ? delta : GetRotation() * delta));
}

// Multiplying on the left turns about the world axes, on the right about the object's own.
void SceneObject::Rotate(glm::vec3 euler_degrees, bool world_space) {
  glm::quat r = QuatFromEuler(euler_degrees);
  if (world_space)
    SetRotation(r * GetRotation());
  else
    SetLocalRotation(glm::normalize(LocalRotation * r));
}

// Orbits and turns by the same angle: 90 degrees about +Y through the origin takes (1, 0, 0) to
// (0, 0, -1).
void SceneObject::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + r * (GetPosition() - point));
  SetRotation(r * GetRotation());
}

glm::vec3 SceneObject::TransformPoint(glm::vec3 local) const {
  return glm::vec3(GetLocalToWorld() * glm::vec4(local, 1));
}
glm::vec3 SceneObject::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(GetWorldToLocal() * glm::vec4(world, 1));
}
// Rotation only, so the length is kept and position and scale play no part.
glm::vec3 SceneObject::TransformDirection(glm::vec3 local) const { return GetRotation() * local; }
glm::vec3 SceneObject::InverseTransformDirection(glm::vec3 world) const {
  return glm::inverse(GetRotation()) * world;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner must be set before ActivateComponent, as Component::GetComponent reads it.
  raw->Owner = this;
  Components.push_back(std::move(component));
  Owner->NoteStructureChange();
  // An active object creates the component inside the call.
  if (ActiveInHierarchy) Owner->ActivateComponent(*raw);
  return raw;
}

}  // namespace engine
