/*
 * Turns anchors, pivot, size delta and anchored position into frames, and keeps the scene object's
 * position in step with them. ComputeFrame climbs through ParentFrame until it meets a root canvas
 * or a rect with no frame above it, and ChildFrame applies each level on the way back. The mirror
 * works both ways: Refresh writes the computed pivot to the object, while Sync turns a later move
 * of the object back into AnchoredPosition. The field setters therefore sync, change the field and
 * refresh, in that order.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/virtual_joystick.h"

namespace engine {

namespace {

// A parent scaled to zero has determinant 0, and its inverse would fill positions with infinities
// or NaN. Callers leave the position alone in that case.
bool Invertible(const glm::mat4& m) { return std::fabs(glm::determinant(m)) > 1e-12f; }

glm::mat4 SceneWorldOfParent(const SceneObject& object) {
  SceneObject* parent = object.GetParent();
  return parent ? parent->GetLocalToWorld() : glm::mat4(1);
}

}  // namespace

void RectTransform::Describe(Fields& f) {
  Sync();  // a copy must see where the object has been moved to
  f("AnchorMin", AnchorMin);
  f("AnchorMax", AnchorMax);
  f("Pivot", Pivot);
  f("SizeDelta", SizeDelta);
  f("AnchoredPosition", AnchoredPosition);
}

void RectTransform::OnCreate() { Refresh(); }

// ---- fields ------------------------------------------------------------------------------

void RectTransform::SetAnchorMin(glm::vec2 v) { SetAnchors(v, AnchorMax); }
void RectTransform::SetAnchorMax(glm::vec2 v) { SetAnchors(AnchorMin, v); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  // A pending move of the object must be read against the old anchors, since AnchoredPosition is
  // measured from them. Without this step Refresh would overwrite the move.
  Sync();
  AnchorMin = min;
  AnchorMax = max;
  Refresh();
}

void RectTransform::SetPivot(glm::vec2 v) {
  Sync();
  Pivot = v;
  Refresh();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  Sync();
  SizeDelta = v;
  Refresh();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
  Sync();
  return AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  Sync();
  AnchoredPosition = v;
  Refresh();
}

glm::vec2 RectTransform::GetSize() const { return ComputeFrame().Size; }

void RectTransform::SetSize(glm::vec2 size) {
  const glm::vec2 parent = GetParentSize();
  // Solves ChildFrame's size formula for the delta: a parent 400 wide with anchors 0.25 and 0.75
  // spans 200, so a size of 300 needs a delta of 100.
  SetSizeDelta(size - (AnchorMax - AnchorMin) * parent);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  // The other axis asks for the size it already has, so only the chosen one changes.
  glm::vec2 wanted = GetSize();
  wanted[axis] = size;
  SetSize(wanted);
}

glm::vec2 RectTransform::GetParentSize() const {
  RectFrame parent;
  // Zero when nothing above supplies a frame; the size delta is then the whole size, as in
  // FreeFrame.
  return ParentFrame(parent) ? parent.Size : glm::vec2(0);
}

UiRect RectTransform::GetLocalRect() const {
  const RectFrame frame = ComputeFrame();
  return {frame.LocalMin(), frame.LocalMax()};
}

glm::vec3 RectTransform::GetLocalScale() const { return GetSceneObject().GetLocalScale(); }
void RectTransform::SetLocalScale(glm::vec3 scale) { GetSceneObject().SetLocalScale(scale); }

float RectTransform::GetRotationZ() const {
  const float z = GetSceneObject().GetLocalEulerAngles().z;
  // Turns 350 into -10, so small turns either way read as small numbers.
  return z > 180 ? z - 360 : z;
}

void RectTransform::SetRotationZ(float degrees) {
  // Reads all three angles first so that x and y survive the write.
  glm::vec3 euler = GetSceneObject().GetLocalEulerAngles();
  euler.z = degrees;
  GetSceneObject().SetLocalEulerAngles(euler);
}

// ---- screen ------------------------------------------------------------------------------

UiRect RectTransform::GetScreenRect() const { return ComputeFrame().Bounds(); }

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
  const auto c = ComputeFrame().Corners();
  return {glm::vec2(c[0]), glm::vec2(c[1]), glm::vec2(c[2]), glm::vec2(c[3])};
}

glm::vec2 RectTransform::GetScreenPosition() const {
  return glm::vec2(ComputeFrame().PivotWorld());
}

void RectTransform::SetScreenPosition(glm::vec2 screen_point) {
  RectFrame parent;
  // With no parent frame there are no anchors to work from, so the point becomes the object's
  // world position and z is kept.
  if (!ParentFrame(parent)) {
    glm::vec3 p = GetSceneObject().GetPosition();
    GetSceneObject().SetPosition({screen_point.x, screen_point.y, p.z});
    return;
  }
  SyncWith(parent);
  if (!Invertible(parent.World)) return;
  // Undoes ChildFrame: the point goes into the parent's space, and what remains after the anchor
  // reference is the anchored position.
  const glm::vec4 local = glm::inverse(parent.World) * glm::vec4(screen_point, 0, 1);
  AnchoredPosition = glm::vec2(local) - AnchorReference(parent);
  Refresh();
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen_point) const {
  return ComputeFrame().Contains(screen_point);
}

bool RectTransform::SetScreenPositionFromWorld(glm::vec3 world_point, const Camera* camera,
                                               glm::vec2 offset) {
  const glm::vec3 screen = UiService::ProjectToScreen(GetWorld(), world_point, camera);
  // A projection that gives no finite point leaves the rect where it was.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  SetScreenPosition(glm::vec2(screen) + offset);
  return true;
}

// ---- parts -------------------------------------------------------------------------------

RectTransform* RectTransform::Of(const SceneObject& object) {
  // The class is final: its name identifies it, without a cast through the hierarchy.
  for (const auto& c : object.GetComponents())
    if (c->TypeName() == kTypeName && !c->IsDestroyQueued())
      return static_cast<RectTransform*>(c.get());
  return nullptr;
}

// Sorts the object's components by kind once and reuses the result until the component list
// changes. Disabled components are kept too, so callers check IsEnabled themselves.
const RectParts& RectTransform::GetParts() const {
  const auto components = GetSceneObject().GetComponents();
  // Adding a component appends it with a new id; removing one shrinks the list.
  const ObjectId last = components.empty() ? 0 : components.back()->GetId();
  if (components.size() == PartsCount && last == PartsLastId) return Parts;
  PartsCount = components.size();
  PartsLastId = last;
  Parts = {};
  for (const auto& c : components) {
    Component* component = c.get();
    if (component->IsDestroyQueued()) continue;
    if (auto* graphic = dynamic_cast<const Graphic*>(component)) {
      // Graphics beyond the fixed capacity are left out. For the other kinds the first component
      // found wins.
      if (Parts.GraphicCount < RectParts::kMaxGraphics)
        Parts.Graphics[Parts.GraphicCount++] = graphic;
      // A text is a graphic as well, so it is recorded in both places.
      if (auto* text = dynamic_cast<const Text*>(component); text && !Parts.TextPart)
        Parts.TextPart = text;
    } else if (auto* group = dynamic_cast<const CanvasGroup*>(component); group && !Parts.Group) {
      Parts.Group = group;
    } else if (auto* layout = dynamic_cast<LayoutGroup*>(component); layout && !Parts.Layout) {
      Parts.Layout = layout;
    } else if (auto* fitter = dynamic_cast<const ContentSizeFitter*>(component);
               fitter && !Parts.Fitter) {
      Parts.Fitter = fitter;
    } else if (auto* mask = dynamic_cast<const RectMask*>(component); mask && !Parts.Mask) {
      Parts.Mask = mask;
    } else if (auto* joystick = dynamic_cast<const VirtualJoystick*>(component);
               joystick && !Parts.Joystick) {
      Parts.Joystick = joystick;
    } else if (auto* element = dynamic_cast<const LayoutElement*>(component);
               element && !Parts.Element) {
      Parts.Element = element;
    } else if (auto* canvas = dynamic_cast<const Canvas*>(component); canvas && !Parts.CanvasPart) {
      Parts.CanvasPart = canvas;
    }
  }
  return Parts;
}

// ---- frames ------------------------------------------------------------------------------

bool RectTransform::IsCanvasRoot() const {
  const Canvas* canvas = GetParts().CanvasPart;
  return canvas && canvas->IsRootCanvas();
}

// Looks only at the direct parent: a parent with neither a rect nor a root canvas ends the chain,
// even if a canvas sits higher up. A canvas that is not a root is treated like an ordinary rect.
bool RectTransform::ParentFrame(RectFrame& out) const {
  SceneObject* parent = GetSceneObject().GetParent();
  if (!parent) return false;
  const RectTransform* rect = Of(*parent);
  const Canvas* canvas = rect ? rect->GetParts().CanvasPart : parent->GetComponent<Canvas>();
  if (canvas && canvas->IsRootCanvas()) {
    out = canvas->ComputeFrame();
    return true;
  }
  if (rect) {
    out = rect->ComputeFrame();
    return true;
  }
  return false;
}

// The frame of a rect with nothing to anchor to: the size delta is the size, and the object's own
// scene matrix places it.
RectFrame RectTransform::FreeFrame() const {
  RectFrame frame;
  frame.World = GetSceneObject().GetLocalToWorld();
  frame.Size = SizeDelta;
  frame.Pivot = Pivot;
  frame.Overlay = false;
  return frame;
}

RectFrame RectTransform::ComputeFrame() const {
  // A root canvas supplies its own frame, so the anchors and size delta of its rect play no part.
  if (IsCanvasRoot()) return GetParts().CanvasPart->ComputeFrame();
  RectFrame parent;
  if (!ParentFrame(parent)) return FreeFrame();
  // Takes in a move of the object before the frame is built, reusing the parent frame at hand
  // instead of climbing the chain again as Sync would.
  SyncWith(parent);
  return ChildFrame(parent);
}

glm::vec2 RectTransform::AnchorReference(const RectFrame& parent) const {
  const glm::vec2 base = parent.LocalMin();
  const glm::vec2 lo = base + AnchorMin * parent.Size;
  const glm::vec2 hi = base + AnchorMax * parent.Size;
  // The point AnchoredPosition counts from lies between the two anchors at the pivot's fraction: a
  // parent from -200 to 200 with anchors 0 and 1 and pivot 0.5 gives 0.
  return lo + (hi - lo) * Pivot;
}

RectFrame RectTransform::ChildFrame(const RectFrame& parent) const {
  const SceneObject& object = GetSceneObject();
  const glm::vec2 local = AnchorReference(parent) + AnchoredPosition;
  RectFrame frame;
  frame.Size = (AnchorMax - AnchorMin) * parent.Size + SizeDelta;
  frame.Pivot = Pivot;
  frame.Overlay = parent.Overlay;
  // Scale applies first, then rotation, then the move, so the rect turns and scales about its
  // pivot. Rotation and scale come from the scene object, which is their only store here.
  frame.World = parent.World * glm::translate(glm::mat4(1), glm::vec3(local, 0)) *
                glm::mat4_cast(object.GetLocalRotation()) *
                glm::scale(glm::mat4(1), object.GetLocalScale());
  return frame;
}

// ---- the mirror in the scene object ------------------------------------------------------

void RectTransform::Sync() const {
  // Comparing positions first spares the climb through the parents when nothing has moved.
  if (!HasMirror || GetSceneObject().GetLocalPosition() == MirroredLocal) return;
  if (IsCanvasRoot()) return;
  RectFrame parent;
  if (ParentFrame(parent)) SyncWith(parent);
}

void RectTransform::SyncWith(const RectFrame& parent) const {
  if (!HasMirror) return;
  const SceneObject& object = GetSceneObject();
  const glm::vec3 local = object.GetLocalPosition();
  if (local == MirroredLocal) return;
  // Recorded before the test below, so one move is handled once even when the parent cannot be
  // inverted.
  MirroredLocal = local;
  if (!Invertible(parent.World)) return;
  // Goes through the world position because the scene parent's matrix and the UI parent's frame
  // can differ. In an overlay the object's depth has no meaning on screen, so z counts as 0.
  const glm::vec3 world = object.GetPosition();
  const glm::vec4 in_parent =
      glm::inverse(parent.World) * glm::vec4(world.x, world.y, parent.Overlay ? 0 : world.z, 1);
  AnchoredPosition = glm::vec2(in_parent) - AnchorReference(parent);
}

void RectTransform::Refresh() {
  if (IsCanvasRoot()) return;
  RectFrame parent;
  if (!ParentFrame(parent)) return;
  // The frame is in UI world space but the object stores a position local to its scene parent, so
  // that parent's matrix has to be inverted.
  const glm::mat4 scene = SceneWorldOfParent(GetSceneObject());
  if (!Invertible(scene)) return;
  WriteMirror(ChildFrame(parent), scene, glm::inverse(scene));
}

void RectTransform::WriteMirror(const RectFrame& frame, const glm::mat4& parent_scene_world,
                                const glm::mat4& parent_scene_inverse) {
  SceneObject& object = GetSceneObject();
  glm::vec3 target = frame.PivotWorld();
  if (frame.Overlay) {
    // Screen pixels say nothing about depth: the object keeps its own.
    target.z = glm::vec3(parent_scene_world * glm::vec4(object.GetLocalPosition(), 1)).z;
  }
  const glm::vec3 local(parent_scene_inverse * glm::vec4(target, 1));
  object.SetLocalPosition(local);
  // Remembers the value just written, so that SyncWith takes only a later change for a move.
  MirroredLocal = local;
  HasMirror = true;
}

// Sets the fields without writing the object's position, which waits for a later WriteMirror. If
// MirroredLocal kept its old value, the next SyncWith could replace the group's position with the
// dropped move.
void RectTransform::SetLayoutFields(glm::vec2 anchor_min, glm::vec2 anchor_max,
                                    glm::vec2 size_delta, glm::vec2 anchored_position) {
  AnchorMin = anchor_min;
  AnchorMax = anchor_max;
  SizeDelta = size_delta;
  AnchoredPosition = anchored_position;
  // A laid-out child cannot be moved by hand: a pending move of its object is dropped.
  if (HasMirror) MirroredLocal = GetSceneObject().GetLocalPosition();
}

}  // namespace engine
