/*
 * Walks the active root canvases into one flat list of draw items, then hit-tests the pointer
 * against that list from its end and sends presses to components. UpdateLayout is the entry to the
 * walk: IsLayoutCurrent compares snapshots of what the last pass left with the present values, and
 * LayOutCanvas and Visit run only when they differ or the last pass had not settled. Items and
 * Nodes hold raw pointers into the scene, so they are dropped when it unloads, while canvases,
 * joysticks and the pressed object are held through Ref handles. Within a frame the layout must
 * come before the pointer, since Raycast reads the items it produced.
 */
#include "platform/ui/ui_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/virtual_joystick.h"

namespace engine {

// What a parent hands down during the walk. Each Visit changes its own copy, so a group or mask
// affects its subtree and not the siblings that follow.
struct UiService::VisitState {
  float Alpha = 1;
  bool BlocksRaycasts = true;
  bool RaycastTransparent = false;
  bool Clipped = false;
  UiRect Clip;
  int SortOrder = 0;
};

namespace {

// The UI parts of a root canvas's object: its rect's, found once per change of its
// components, when it has a rect and no more graphics than a rect keeps; else by casts.
struct RootParts {
  RectTransform* Rect = nullptr;
  const CanvasGroup* Group = nullptr;
  LayoutGroup* Layout = nullptr;
  std::array<const Graphic*, 8> Graphics{};
  int GraphicCount = 0;
  bool AllGraphics = true;  // false: more than Graphics holds, look them up by casts
};

RootParts PartsOfRoot(const SceneObject& root) {
  RootParts out;
  out.Rect = RectTransform::Of(root);
  // A count that reaches kMaxGraphics may stand for a longer list, so that case goes to the casts
  // below.
  if (out.Rect && out.Rect->GetParts().GraphicCount < RectParts::kMaxGraphics) {
    const RectParts& parts = out.Rect->GetParts();
    out.Group = parts.Group;
    out.Layout = parts.Layout;
    for (int i = 0; i < parts.GraphicCount; ++i)
      out.Graphics[out.GraphicCount++] = parts.Graphics[i];
    return out;
  }
  out.Group = root.GetComponent<CanvasGroup>();
  out.Layout = root.GetComponent<LayoutGroup>();
  // Group and Layout are filled in either way; only the graphics are left for ForRootGraphics to
  // find.
  out.AllGraphics = false;
  return out;
}

template <class Visit>
void ForRootGraphics(const SceneObject& root, const RootParts& parts, const Visit& visit) {
  if (parts.AllGraphics) {
    for (int i = 0; i < parts.GraphicCount; ++i) visit(*parts.Graphics[i]);
    return;
  }
  for (const auto& c : root.GetComponents())
    if (const auto* graphic = dynamic_cast<const Graphic*>(c.get())) visit(*graphic);
}

}  // namespace

// ---- screen and text ---------------------------------------------------------------------

void UiService::SetScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("UiService: screen size " + std::to_string(width) + " x " + std::to_string(height) +
               " ignored; sizes are at least 1 pixel");
    return;
  }
  // Nothing is laid out here: the next IsLayoutCurrent sees that the size differs from
  // LaidOutScreen and lets a pass run.
  ScreenOverride = glm::vec2(width, height);
}

glm::vec2 UiService::GetScreenSize() const {
  if (ScreenOverride) return *ScreenOverride;
  const Screen& screen = Screen::Get();
  return {screen.GetWidth(), screen.GetHeight()};
}

glm::vec2 UiService::ScreenSizeOf(const World& world) {
  if (const UiService* ui = world.GetService<UiService>()) return ui->GetScreenSize();
  const Screen& screen = Screen::Get();
  return {screen.GetWidth(), screen.GetHeight()};
}

glm::vec3 UiService::ProjectToScreen(World& world, glm::vec3 world_point, const Camera* camera) {
  if (!camera) camera = Camera::Main(world);
  if (!camera) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Not a number fails every ordered comparison, so a point without a camera never tests as
    // inside the screen.
    return {nan, nan, nan};
  }
  const glm::vec2 screen = ScreenSizeOf(world);
  return camera->WorldToScreenPoint(world_point, screen.x, screen.y);
}

glm::vec2 UiService::MeasureText(std::string_view text, float font_size) const {
  return Measurer ? Measurer(text, font_size) : EstimateTextSize(text, font_size);
}

glm::vec2 UiService::EstimateTextSize(std::string_view text, float font_size) {
  if (text.empty()) return {0, 0};
  // Width follows the longest line and height the number of lines: "Hi\nyou" at size 20 has a
  // longest line of 3 and 2 lines, giving 30 x 48. A trailing newline adds a line.
  int lines = 1, longest = 0, current = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((c & 0xC0) != 0x80) {  // count code points, not UTF-8 continuation bytes
      longest = std::max(longest, ++current);
    }
  }
  return {static_cast<float>(longest) * font_size * 0.5f,
          static_cast<float>(lines) * font_size * 1.2f};
}

// ---- registration ------------------------------------------------------------------------

void UiService::AddCanvas(Canvas& canvas) {
  // Dead handles are swept whenever a canvas joins or leaves, so the list needs no cleaning of its
  // own. Joining twice has no effect, and a canvas that leaves and rejoins goes to the end, which
  // decides ties in CollectRootCanvases.
  std::erase_if(Canvases, [](const Ref<Canvas>& c) { return !c; });
  for (const Ref<Canvas>& c : Canvases)
    if (c.Get() == &canvas) return;
  Canvases.emplace_back(&canvas);
}

void UiService::RemoveCanvas(Canvas& canvas) {
  std::erase_if(Canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void UiService::AddJoystick(VirtualJoystick& joystick) {
  std::erase_if(Joysticks, [](const Ref<VirtualJoystick>& j) { return !j; });
  for (const Ref<VirtualJoystick>& j : Joysticks)
    if (j.Get() == &joystick) return;
  Joysticks.emplace_back(&joystick);
}

void UiService::RemoveJoystick(VirtualJoystick& joystick) {
  std::erase_if(Joysticks,
                [&](const Ref<VirtualJoystick>& j) { return !j || j.Get() == &joystick; });
}

// ---- layout ------------------------------------------------------------------------------

void UiService::CollectRootCanvases() {
  Roots.clear();
  for (const Ref<Canvas>& ref : Canvases) {
    Canvas* canvas = ref.Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    // World-space canvases belong to the scene, under every overlay whatever their sort
    // orders; insertion keeps equal keys in the order they joined.
    auto key = [](const Canvas* c) { return std::pair(c->IsOverlay(), c->SortOrder); };
    // upper_bound finds the place after all equal keys: overlays A, B and C joining with sort
    // orders 1, 0 and 1 end up as B, A, C.
    auto at = std::upper_bound(
        Roots.begin(), Roots.end(), key(canvas),
        [&](const std::pair<bool, int>& k, const Canvas* c) { return k < key(c); });
    Roots.insert(at, canvas);
  }
}

UiService::NodeState UiService::StateOf(const SceneObject& object, const RectTransform* rect) {
  NodeState s;
  s.Object = &object;
  s.Rect = rect;
  s.Active = object.IsActiveInHierarchy();
  // The transform and fields of an inactive object stay at their defaults, so changing them does
  // not cause a pass; Visit does not read them either. Switching the object on changes Active and
  // does.
  if (!rect || !s.Active) return s;
  s.Position = object.GetLocalPosition();
  s.Rotation = object.GetLocalRotation();
  s.Scale = object.GetLocalScale();
  s.AnchorMin = rect->AnchorMin;
  s.AnchorMax = rect->AnchorMax;
  s.Pivot = rect->Pivot;
  s.SizeDelta = rect->SizeDelta;
  s.Anchored = rect->AnchoredPosition;
  const RectParts& parts = rect->GetParts();
  // Each call to flag takes the next bit, whether on or off, so the order of the calls fixes what
  // a bit means. Two snapshots compare properly only while the same components are present, which
  // the structure version checked in IsLayoutCurrent stands for.
  std::uint32_t flags = 0, bit = 1;
  auto flag = [&](bool on) {
    if (on) flags |= bit;
    bit <<= 1;
  };
  flag(parts.CanvasPart && parts.CanvasPart->IsEnabled());
  flag(parts.Layout && parts.Layout->IsEnabled());
  flag(parts.Fitter && parts.Fitter->IsEnabled());
  flag(parts.Mask && parts.Mask->IsEnabled());
  flag(parts.Joystick && parts.Joystick->IsEnabled());
  flag(parts.Element && parts.Element->IsEnabled());
  flag(parts.TextPart && parts.TextPart->IsEnabled());
  if (const CanvasGroup* group = parts.Group) {
    flag(group->IsEnabled());
    flag(group->GetBlocksRaycasts());
    flag(group->GetIgnoreParentGroups());
    s.Alpha = group->GetAlpha();
  }
  for (int i = 0; i < parts.GraphicCount; ++i) {
    flag(parts.Graphics[i]->IsEnabled());
    // AddGraphic leaves out graphics queued for destruction, so being queued has to count as a
    // change.
    flag(parts.Graphics[i]->IsDestroyQueued());
  }
  s.Flags = flags;
  if (parts.Layout) s.Settings = parts.Layout->SettingsKey();
  if (parts.Fitter)
    s.Settings = s.Settings * 31 + static_cast<std::uint64_t>(parts.Fitter->HorizontalFit) * 7 +
                 static_cast<std::uint64_t>(parts.Fitter->VerticalFit) + 1;
  if (const LayoutElement* element = parts.Element)
    s.Element = {element->IgnoreLayout ? 1.0f : 0.0f, element->PreferredWidth,
                 element->PreferredHeight};
  // Shifted by one so that 0 is left for an object without text.
  if (parts.TextPart) s.TextRevision = parts.TextPart->GetRevision() + 1;
  return s;
}

UiService::RootState UiService::StateOf(const Canvas& canvas) {
  RootState s;
  const SceneObject& root = canvas.GetSceneObject();
  s.Root = &canvas;
  s.World = root.GetLocalToWorld();
  s.Settings = {static_cast<float>(canvas.RenderMode), static_cast<float>(canvas.ScaleMode),
                canvas.ScaleFactor, canvas.MatchWidthOrHeight};
  s.Reference = canvas.ReferenceResolution;
  s.SortOrder = canvas.SortOrder;
  std::uint32_t flags = 0, bit = 1;
  auto flag = [&](bool on) {
    if (on) flags |= bit;
    bit <<= 1;
  };
  // The root is not among Nodes, so its own graphics, group and layout group are watched here. The
  // group's ignore flag is left out because LayOutCanvas does not read it.
  const RootParts parts = PartsOfRoot(root);
  ForRootGraphics(root, parts, [&](const Graphic& graphic) {
    flag(graphic.IsEnabled());
    flag(graphic.IsDestroyQueued());
  });
  if (const CanvasGroup* group = parts.Group) {
    flag(group->IsEnabled());
    flag(group->GetBlocksRaycasts());
    s.Alpha = group->GetAlpha();
  }
  if (const LayoutGroup* layout = parts.Layout) {
    flag(layout->IsEnabled());
    s.Layout = layout->SettingsKey();
  }
  if (const RectTransform* rect = parts.Rect) {
    s.SizeDelta = rect->GetSizeDelta();
    s.Pivot = rect->GetPivot();
  }
  s.Flags = flags;
  return s;
}

bool UiService::IsLayoutCurrent() {
  // Cleared first, so that each early return below leaves it false and UpdateLayout cannot compare
  // against a stale NodesNow.
  NowIsValid = false;
  CollectRootCanvases();
  // These tests come before any recorded object is read: the raw pointers in Nodes are followed
  // only while the structure version is the one the last pass recorded.
  if (!LaidOut || LaidOutStructure != Owner.GetStructureVersion() ||
      LaidOutScreen != GetScreenSize() || LaidOutMeasurer != MeasurerVersion ||
      Roots.size() != RootStates.size())
    return false;
  RootsNow.clear();
  for (const Canvas* canvas : Roots) RootsNow.push_back(StateOf(*canvas));
  if (RootsNow != RootStates) return false;
  // Only a settled pass can be skipped. The loop stops at the first object that differs and stores
  // nothing, so an unchanged frame costs one read per object.
  if (Settled) {
    size_t i = 0;
    while (i < Nodes.size() && StateOf(*Nodes[i].first, Nodes[i].second) == NodeStates[i]) ++i;
    if (i == Nodes.size()) return true;
  }
  // A pass runs: what it starts from tells whether it moves anything itself.
  NodesNow.clear();
  for (const auto& [object, rect] : Nodes) NodesNow.push_back(StateOf(*object, rect));
  NowIsValid = true;
  return false;
}

void UiService::UpdateLayout() {
  // A first pass has no earlier snapshot and ends unsettled. With nothing changing, the second
  // reads NodesNow, moves nothing and settles, and the third call returns here.
  if (IsLayoutCurrent()) return;
  ++LayoutPasses;
  Items.clear();
  Nodes.clear();
  for (Canvas* canvas : Roots) LayOutCanvas(*canvas);
  // What the pass left behind, for the next check.
  RootStates.clear();
  // Read after all canvases are laid out, because the walk itself writes to rects and objects;
  // states taken earlier would make the next check see the pass's own writes as changes.
  for (const Canvas* canvas : Roots) RootStates.push_back(StateOf(*canvas));
  NodeStates.clear();
  for (const auto& [object, rect] : Nodes) NodeStates.push_back(StateOf(*object, rect));
  // The comparison covers the number of objects as well as their values, so a pass that visited a
  // different set is not settled either.
  Settled = NowIsValid && NodesNow == NodeStates;
  LaidOut = true;
  LaidOutStructure = Owner.GetStructureVersion();
  LaidOutScreen = GetScreenSize();
  LaidOutMeasurer = MeasurerVersion;
}

void UiService::LayOutCanvas(Canvas& canvas) {
  SceneObject& root = canvas.GetSceneObject();
  const RectFrame frame = canvas.ComputeFrame();
  const RootParts parts = PartsOfRoot(root);
  // A root's frame comes from its canvas and not from a parent rect, so it is stored here instead
  // of in Visit.
  if (parts.Rect) parts.Rect->Cached = frame;
  VisitState state;
  state.SortOrder = canvas.SortOrder;
  if (const CanvasGroup* group = parts.Group; group && group->IsEnabled()) {
    state.Alpha = group->GetAlpha();
    state.BlocksRaycasts = group->GetBlocksRaycasts();
  }
  // The root's graphics go in before any child is visited, which puts them behind the children
  // when drawn and last when hit-tested.
  ForRootGraphics(root, parts, [&](const Graphic& graphic) { AddGraphic(graphic, frame, state); });
  if (root.GetChildCount() == 0) return;
  // The layout group runs before the children are visited, so that each Visit below reads the rect
  // it has been given.
  if (LayoutGroup* layout = parts.Layout; layout && layout->IsEnabled()) layout->LayOut(frame);
  const glm::mat4 scene = root.GetLocalToWorld();
  // Such a matrix has no inverse, and WriteMirror needs one for the children. The root's own
  // graphics are already listed by now.
  if (std::fabs(glm::determinant(scene)) < 1e-12f) return;  // a canvas object scaled to nothing
  const glm::mat4 inverse = glm::inverse(scene);
  for (size_t i = 0; i < root.GetChildCount(); ++i)
    Visit(*root.GetChild(i), frame, scene, inverse, state);
}

void UiService::Visit(SceneObject& object, const RectFrame& parent, const glm::mat4& parent_scene,
                      const glm::mat4& parent_scene_inverse, const VisitState& inherited) {
  if (!object.IsActiveInHierarchy()) {
    // Recorded even though nothing below it is visited, so that switching it on is noticed by the
    // next check.
    Nodes.emplace_back(&object, nullptr);
    return;
  }
  RectTransform* rect = RectTransform::Of(object);
  // Recorded ahead of the returns below for the same reason: a nested canvas that is switched off
  // still has its enabled flag watched, and enabling it brings its subtree back.
  Nodes.emplace_back(&object, rect);
  if (!rect) return;  // not a widget (a camera under the canvas object, say)
  const RectParts& parts = rect->GetParts();
  if (parts.CanvasPart && !parts.CanvasPart->IsEnabled()) return;  // a nested canvas switched off
  const CanvasGroup* group = parts.Group && parts.Group->IsEnabled() ? parts.Group : nullptr;

  // Moves of the object are taken into the rect before the frame is computed. WriteMirror later
  // writes the object's position from the frame, so in the opposite order an outside move would be
  // overwritten.
  rect->SyncWith(parent);
  RectFrame frame = rect->ChildFrame(parent);
  // Fit reports whether it changed the rect; only then is the frame computed above out of date.
  if (parts.Fitter && parts.Fitter->IsEnabled() && parts.Fitter->Fit(*rect, parent))
    frame = rect->ChildFrame(parent);
  rect->WriteMirror(frame, parent_scene, parent_scene_inverse);
  rect->Cached = frame;

  VisitState state = inherited;
  if (group) {
    // Alphas multiply down the tree: 0.5 under 0.5 gives 0.25, while a group that ignores its
    // parents starts again at its own 0.5. Blocking works alike: one non-blocking group above is
    // enough to turn it off, unless a group below ignores its parents.
    state.Alpha =
        group->GetIgnoreParentGroups() ? group->GetAlpha() : state.Alpha * group->GetAlpha();
    state.BlocksRaycasts = group->GetIgnoreParentGroups()
                               ? group->GetBlocksRaycasts()
                               : state.BlocksRaycasts && group->GetBlocksRaycasts();
  }
  // Once set it stays set for the whole subtree, so the graphics on a joystick's children let the
  // pointer through as well.
  state.RaycastTransparent =
      state.RaycastTransparent || (parts.Joystick && parts.Joystick->IsEnabled());
  for (int i = 0; i < parts.GraphicCount; ++i) AddGraphic(*parts.Graphics[i], frame, state);

  if (object.GetChildCount() == 0) return;
  if (parts.Layout && parts.Layout->IsEnabled()) parts.Layout->LayOut(frame);
  // Set after the object's own graphics were added, so a mask clips its descendants and not
  // itself. The clip is an upright box in screen pixels: a rotated mask clips to its bounds, and a
  // canvas that is not an overlay gets no clip.
  if (parts.Mask && parts.Mask->IsEnabled() && frame.Overlay) {
    const UiRect bounds = frame.Bounds();
    // Nested masks narrow each other: x from 0 to 100 inside, then 50 to 150, leaves 50 to 100.
    state.Clip = state.Clipped ? state.Clip.Intersect(bounds) : bounds;
    state.Clipped = true;
  }
  // Read only now, because WriteMirror above may have changed the position. The matrix is built as
  // translation, rotation, scale on top of the parent's.
  const glm::vec3 local = object.GetLocalPosition();
  const glm::mat4 scene = glm::translate(parent_scene, local) *
                          glm::mat4_cast(object.GetLocalRotation()) *
                          glm::scale(glm::mat4(1), object.GetLocalScale());
  if (std::fabs(glm::determinant(scene)) < 1e-12f)
    return;  // scaled to nothing: nothing below shows
  const glm::mat4 inverse = glm::inverse(scene);
  for (size_t i = 0; i < object.GetChildCount(); ++i)
    Visit(*object.GetChild(i), frame, scene, inverse, state);
}

void UiService::AddGraphic(const Graphic& graphic, const RectFrame& frame,
                           const VisitState& state) {
  if (!graphic.IsEnabled() || graphic.IsDestroyQueued()) return;
  UiDrawItem& item = Items.emplace_back();
  item.Source = &graphic;
  item.Frame = frame;
  // The walk's state is copied into the item, so drawing and Raycast need not climb the hierarchy
  // again.
  item.Alpha = state.Alpha;
  item.Clipped = state.Clipped;
  item.Clip = state.Clip;
  item.BlocksRaycasts = state.BlocksRaycasts;
  item.RaycastTransparent = state.RaycastTransparent;
  item.SortOrder = state.SortOrder;
}

// ---- pointer -----------------------------------------------------------------------------

SceneObject* UiService::Raycast(glm::vec2 p) const {
  // Items are in drawing order, so the first match from the end is the one on top. A graphic that
  // fails a test does not stop the search; the ones beneath it still get their turn.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    const UiDrawItem& item = *it;
    if (!item.Frame.Overlay || item.RaycastTransparent || !item.BlocksRaycasts) continue;
    if (!item.Source->IsRaycastTarget()) continue;
    if (item.Clipped && !item.Clip.Contains(p)) continue;
    if (!item.Frame.Contains(p)) continue;
    return &item.Source->GetSceneObject();
  }
  return nullptr;
}

// Climbs from the hit object to the nearest one with an active PointerHandler, so a press on a
// label inside a button can reach the button. The root canvas's object is itself tried before the
// climb ends, and without a handler the hit object takes the press.
SceneObject* UiService::FindPointerTarget(SceneObject& hit) {
  for (SceneObject* o = &hit; o; o = o->GetParent()) {
    for (const auto& c : o->GetComponents())
      if (dynamic_cast<const PointerHandler*>(c.get()) && c->IsActiveAndEnabled() &&
          !c->IsDestroyQueued())
        return o;
    if (const Canvas* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) break;
  }
  return &hit;
}

void UiService::OnBeforeFrameTicks() {
  UpdateLayout();
  HandlePointer();
  // Joysticks come last and are handed this service, so what they ask of it reflects this frame's
  // layout and pointer.
  UpdateJoysticks();
}

void UiService::HandlePointer() {
  const Input& input = Owner.GetInput();
  const glm::vec2 p = input.GetPointerPosition();
  SceneObject* hit = Raycast(p);
  PointerOverUi = hit != nullptr;
  const PointerEvent event{p};
  if (input.WasPointerPressed()) {
    PressOverUi = PointerOverUi;
    SceneObject* target = hit ? FindPointerTarget(*hit) : nullptr;
    // A press that hits nothing stores null, which also drops a target left from before; its
    // release then returns early without calling a hook.
    Press = target;
    if (target) Deliver(*target, Phase::Down, event);
  } else if (input.WasPointerReleased()) {
    Ref<SceneObject> pressed = std::move(Press);
    // Cleared before the hooks run, so GetPressTarget no longer reports the object while it hears
    // the release.
    Press = nullptr;
    SceneObject* target = pressed.Get();
    if (!target) return;
    // Looked up before OnPointerUp is sent, so what that hook switches on or off cannot change
    // where the release landed.
    SceneObject* now = hit ? FindPointerTarget(*hit) : nullptr;
    Deliver(*target, Phase::Up, event);
    // The handle is tested again because OnPointerUp may have destroyed the target. A release over
    // another target sends Up without Click.
    if (now == target && pressed) Deliver(*target, Phase::Click, event);
  } else if (input.IsPointerHeld()) {
    // The drag goes to the object that took the press, wherever the pointer is now, so a slider
    // keeps following a pointer that has left it.
    if (SceneObject* target = Press.Get()) DeliverDrag(*target, event);
  }
}

void UiService::Deliver(SceneObject& target, Phase phase, const PointerEvent& event) {
  // Hooks may add components or switch objects: call through handles taken beforehand.
  Receivers.clear();
  for (const auto& c : target.GetComponents()) Receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : Receivers) {
    Component* c = ref.Get();
    // Tested just before each call, since an earlier receiver's hook may have disabled or
    // destroyed this one.
    if (!c || !c->IsCreated() || !c->IsActiveAndEnabled() || c->IsDestroyQueued()) continue;
    try {
      switch (phase) {
        case Phase::Down:
          c->OnPointerDown(event);
          break;
        case Phase::Up:
          c->OnPointerUp(event);
          break;
        case Phase::Click:
          c->OnPointerClick(event);
          break;
      }
    } catch (const std::exception& e) {
      Log::Error(std::string(c->TypeName()) + " on \"" + c->GetSceneObject().GetPath() +
                 "\": pointer hook failed: " + e.what());
    }
  }
  Receivers.clear();
}

void UiService::DeliverDrag(SceneObject& target, const PointerEvent& event) {
  Receivers.clear();
  for (const auto& c : target.GetComponents())
    if (dynamic_cast<PointerHandler*>(c.get())) Receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : Receivers) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyQueued()) continue;
    try {
      // The cast cannot give null here, as only PointerHandlers were collected above.
      dynamic_cast<PointerHandler*>(c)->OnPointerDrag(event);
    } catch (const std::exception& e) {
      Log::Error(std::string(c->TypeName()) + " on \"" + c->GetSceneObject().GetPath() +
                 "\": pointer drag failed: " + e.what());
    }
  }
  Receivers.clear();
}

void UiService::UpdateJoysticks() {
  const Input& input = Owner.GetInput();
  // The list is indexed and its size read on every round, so a joystick joining during an update
  // leaves no dangling iterator.
  for (size_t i = 0; i < Joysticks.size(); ++i)
    if (VirtualJoystick* joystick = Joysticks[i].Get(); joystick && joystick->IsActiveAndEnabled())
      joystick->UpdateFromInput(input, *this);
}

void UiService::OnEndFrame() {
  // After the destroys and the scene load: the frame ends laid out the same way whether a
  // window draws it or not, and the pass's pointers stay valid until the next destroys.
  UpdateLayout();
}

void UiService::OnSceneUnloading() {
  // These hold raw pointers to objects that are going away. RootStates may stay, because with
  // LaidOut false the next check returns before comparing it.
  Items.clear();
  Nodes.clear();
  NodeStates.clear();
  LaidOut = false;
  // A press held across the unload ends here: its release finds no target and sends neither Up nor
  // Click.
  Press = nullptr;
}

}  // namespace engine
