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
#pragma once

#include <cstdint>
#include <functional>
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
  std::vector<Ref<Component>> Receivers;
  Ref<SceneObject> Press;
  bool PointerOverUi = false;
  bool PressOverUi = false;
};

}  // namespace engine
