// The UI service: keeps the canvases laid out, takes the primary pointer's presses for the
// widgets, and drives the virtual joysticks.
//
// Each frame, before any frame tick (step 3 of World::Step):
//   1. the layout pass: every active root canvas, lowest sort order first; in each, the
//      objects in child order, parents before children. Each rect takes in any move of its
//      object, gets its frame, applies its size fitter and layout group to its children, and
//      has its pivot mirrored into its object's position;
//   2. the pointer: hit-tested against the raycast-target graphics of the overlay canvases,
//      front to back (the reverse of drawing order), skipping graphics under a canvas group
//      that does not block raycasts and the joysticks' own graphics. A press sends
//      OnPointerDown to every component of its target object; while held, the target's
//      PointerHandlers hear OnPointerDrag; the release sends OnPointerUp to the same target,
//      then OnPointerClick if the release lands on that target again (pointer_handler.h says
//      how a hit graphic finds its target);
//   3. the virtual joysticks read the pointer.
// The pass runs again at the end of the frame (step 6, after destroys and a scene load), so
// every frame ends laid out, drawn or not; BuildCanvasDrawList runs it once more (it changes
// nothing then, unless the screen size changed).
//
// A pass is skipped when nothing it reads has changed since the last one and that one left
// everything as it found it (a pass that moved something, a size fitter under a layout group
// say, runs again the next time, as it always did). What it reads: the scene's structure
// (World::GetStructureVersion), the screen size and the text measurer, the root canvases and
// their settings and transforms, and for every object it visited the active flag, the local
// transform, the rect's fields, the UI components' enabled flags, a canvas group's alpha and
// flags, a layout group's settings, a size fitter's modes, a layout element's sizes and a
// text's revision.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class RectTransform;
class VirtualJoystick;

// One graphic as the last layout pass found it, in drawing order.
struct UiDrawItem {
  const Graphic* Source = nullptr;
  RectFrame Frame;
  float Alpha = 1;  // the product of the canvas groups above it
  bool Clipped = false;
  UiRect Clip;  // screen pixels, when clipped
  bool BlocksRaycasts = true;
  bool RaycastTransparent = false;  // a joystick's own graphic
  int SortOrder = 0;
};

class UiService final : public WorldService {
 public:
  explicit UiService(World& world) : Owner(world) {}

  // The size the canvases lay out for. Until set, the screen's (engine::Screen).
  void SetScreenSize(int width, int height);
  glm::vec2 GetScreenSize() const;
  int GetScreenWidth() const { return static_cast<int>(GetScreenSize().x); }
  int GetScreenHeight() const { return static_cast<int>(GetScreenSize().y); }
  static glm::vec2 ScreenSizeOf(const World& world);

  // Whether the pointer was over a raycast target at the start of this frame: gameplay that
  // reads presses itself ignores the ones that hit the HUD.
  bool IsPointerOverUi() const { return PointerOverUi; }
  // Whether the latest press began over one (kept until the next press).
  bool WasPressOverUi() const { return PressOverUi; }
  // The object that took the press in progress, if any.
  SceneObject* GetPressTarget() const { return Press.Get(); }
  // The topmost raycast-target graphic's object under a screen point (last layout pass).
  SceneObject* Raycast(glm::vec2 screen_point) const;
  // Where a press on `hit` goes: see pointer_handler.h.
  static SceneObject* FindPointerTarget(SceneObject& hit);

  // A world point in screen pixels through `camera` (null: the main camera), z = depth.
  // Not a number in x and y when there is no camera.
  static glm::vec3 ProjectToScreen(World& world, glm::vec3 world_point,
                                   const Camera* camera = nullptr);

  // Text sizes in canvas units for a font size. The window installs its font's; until then
  // an estimate (half the font size per character, 1.2 font sizes per line).
  using TextMeasurer = std::function<glm::vec2(std::string_view text, float font_size)>;
  void SetTextMeasurer(TextMeasurer measurer) {
    Measurer = std::move(measurer);
    ++MeasurerVersion;
  }
  // Changes whenever the measurer does: text sizes taken before are stale.
  int GetMeasurerVersion() const { return MeasurerVersion; }
  glm::vec2 MeasureText(std::string_view text, float font_size) const;
  static glm::vec2 EstimateTextSize(std::string_view text, float font_size);

  // The layout pass (step 1 above); the draw list and the bench call it directly.
  void UpdateLayout();
  // The graphics of the last layout pass in drawing order. Valid until the next destroys.
  std::span<const UiDrawItem> GetDrawItems() const { return Items; }
  // The next layout pass runs whatever changed (benchmarks; a change the check cannot see).
  void InvalidateLayout() { LaidOut = false; }
  // How many layout passes ran (skipped ones not counted).
  std::uint64_t GetLayoutPassCount() const { return LayoutPasses; }

  // Engine side: canvases and joysticks join while active and enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddJoystick(VirtualJoystick& joystick);
  void RemoveJoystick(VirtualJoystick& joystick);

  void OnBeforeFrameTicks() override;
  void OnEndFrame() override;
  void OnSceneUnloading() override;

 private:
  struct VisitState;
  enum class Phase { Down, Up, Click };
  // What a layout pass reads of one object it visited.
  struct NodeState {
    const SceneObject* Object = nullptr;
    const RectTransform* Rect = nullptr;
    bool Active = false;
    std::uint32_t Flags = 0;  // enabled flags of the UI components beside the rect
    glm::vec3 Position{0};
    glm::quat Rotation{1, 0, 0, 0};
    glm::vec3 Scale{0};
    glm::vec2 AnchorMin{0}, AnchorMax{0}, Pivot{0}, SizeDelta{0}, Anchored{0};
    glm::vec3 Element{0};  // ignore flag, preferred width and height
    float Alpha = 1;
    std::uint64_t Settings = 0;  // layout group, size fitter
    std::uint32_t TextRevision = 0;
    bool operator==(const NodeState&) const = default;
  };
  // What it reads of a root canvas.
  struct RootState {
    const Canvas* Root = nullptr;
    glm::mat4 World{1};
    glm::vec4 Settings{0};  // render and scale modes, scale factor, match
    glm::vec2 Reference{0};
    int SortOrder = 0;
    std::uint32_t Flags = 0;
    float Alpha = 1;
    std::uint64_t Layout = 0;
    glm::vec2 SizeDelta{0}, Pivot{0};
    bool operator==(const RootState&) const = default;
  };
  static NodeState StateOf(const SceneObject& object, const RectTransform* rect);
  static RootState StateOf(const Canvas& canvas);
  // Whether the last pass is still what a pass would give now (see the top of the file).
  bool IsLayoutCurrent();

  void CollectRootCanvases();
  void LayOutCanvas(Canvas& canvas);
  void Visit(SceneObject& object, const RectFrame& parent, const glm::mat4& parent_scene,
             const glm::mat4& parent_scene_inverse, const VisitState& state);
  void AddGraphic(const Graphic& graphic, const RectFrame& frame, const VisitState& state);
  void HandlePointer();
  void Deliver(SceneObject& target, Phase phase, const PointerEvent& event);
  void DeliverDrag(SceneObject& target, const PointerEvent& event);
  void UpdateJoysticks();

  World& Owner;
  std::optional<glm::vec2> ScreenOverride;
  TextMeasurer Measurer;
  int MeasurerVersion = 0;
  std::vector<Ref<Canvas>> Canvases;
  std::vector<Ref<VirtualJoystick>> Joysticks;
  // Reused every frame, so a steady frame allocates nothing.
  std::vector<Canvas*> Roots;
  std::vector<UiDrawItem> Items;
  // The dirty check: the objects the last pass visited in order, what it left them as, and
  // the same read again before this pass.
  std::vector<std::pair<const SceneObject*, const RectTransform*>> Nodes;
  std::vector<NodeState> NodeStates;
  std::vector<NodeState> NodesNow;
  std::vector<RootState> RootStates;
  std::vector<RootState> RootsNow;
  std::uint64_t LaidOutStructure = 0;
  glm::vec2 LaidOutScreen{0, 0};
  int LaidOutMeasurer = -1;
  bool LaidOut = false;     // a pass ran since the last scene unload
  bool Settled = false;     // and found everything as it left it
  bool NowIsValid = false;  // NodesNow was read over the same objects
  std::uint64_t LayoutPasses = 0;
  std::vector<Ref<Component>> Receivers;
  Ref<SceneObject> Press;
  bool PointerOverUi = false;
  bool PressOverUi = false;
};

}  // namespace engine
