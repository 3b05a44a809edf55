// A widget's rectangle: anchors in its parent's rect, a pivot, a size delta and an anchored
// position (all in canvas units), with the scene object's local rotation and scale on top.
//
// Promises:
// - The rect's fields say where it is. Every frame the UI service mirrors the pivot into the
//   scene object's position, so on an overlay canvas an object's world position is its pivot
//   in screen pixels (origin bottom left, y up) whatever the canvas object's own transform.
// - Moving the scene object instead (SetPosition, SetLocalPosition, SetParent) moves the rect:
//   the move is taken into the anchored position the next time the rect is read or laid out.
//   A position given to the object before its rect was created is replaced by the rect's.
// - Rotation and scale live on the scene object only; the accessors here forward to it.
// - Every query computes from the current fields up the parent chain, so it is right even
//   before the next layout pass.
#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;
class Text;
class UiService;
class VirtualJoystick;

// The UI components beside a rect on its object, found once and looked up again only when
// the object's components change (the layout pass runs every frame; casts are not free).
// Enabled flags are read live by the users.
struct RectParts {
  static constexpr int kMaxGraphics = 4;
  const Canvas* CanvasPart = nullptr;
  const CanvasGroup* Group = nullptr;
  LayoutGroup* Layout = nullptr;
  const ContentSizeFitter* Fitter = nullptr;
  const RectMask* Mask = nullptr;
  const VirtualJoystick* Joystick = nullptr;
  const LayoutElement* Element = nullptr;
  const Text* TextPart = nullptr;
  std::array<const Graphic*, kMaxGraphics> Graphics{};
  int GraphicCount = 0;
};

class RectTransform final : public Component {
  ENGINE_TYPE(RectTransform)
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;

  glm::vec2 GetAnchorMin() const { return AnchorMin; }
  glm::vec2 GetAnchorMax() const { return AnchorMax; }
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  glm::vec2 GetPivot() const { return Pivot; }
  void SetPivot(glm::vec2 v);
  glm::vec2 GetSizeDelta() const { return SizeDelta; }
  void SetSizeDelta(glm::vec2 v);
  glm::vec2 GetAnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 v);

  // Width and height in the rect's own units (before its scale): the anchors' share of the
  // parent plus the size delta.
  glm::vec2 GetSize() const;
  // Keeps the anchors and changes the size delta so the rect gets this size.
  void SetSize(glm::vec2 size);
  void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0: width, 1: height
  glm::vec2 GetParentSize() const;
  // The rect in its own units, relative to its pivot.
  UiRect GetLocalRect() const;

  glm::vec3 GetLocalScale() const;
  void SetLocalScale(glm::vec3 scale);
  float GetRotationZ() const;  // degrees, counter-clockwise on screen
  void SetRotationZ(float degrees);

  // Screen pixels on an overlay canvas (world units on a world-space one).
  UiRect GetScreenRect() const;  // axis-aligned bounds of the corners
  std::array<glm::vec2, 4> GetScreenCorners()
      const;                            // bottom left, bottom right, top right, top left
  glm::vec2 GetScreenPosition() const;  // the pivot
  void SetScreenPosition(glm::vec2 screen_point);
  bool ContainsScreenPoint(glm::vec2 screen_point) const;
  // Projects a world point through `camera` (null: the main camera) and puts the pivot
  // there, plus `offset` pixels. False, and nothing moves, when there is no camera.
  bool SetScreenPositionFromWorld(glm::vec3 world_point, const Camera* camera = nullptr,
                                  glm::vec2 offset = {0, 0});

  // The rect on an object, if any.
  static RectTransform* Of(const SceneObject& object);
  const RectParts& GetParts() const;

  // The frame computed from the fields now (walks up the parent chain).
  RectFrame ComputeFrame() const;
  // The frame of the last layout pass.
  const RectFrame& GetLaidOutFrame() const { return Cached; }

 private:
  friend class UiService;
  friend class LayoutGroup;
  friend class ContentSizeFitter;

  // The parent's frame: the root canvas's, or the parent rect's. False for a rect that is
  // not under a canvas; it then sits where its scene object is.
  bool ParentFrame(RectFrame& out) const;
  RectFrame FreeFrame() const;
  RectFrame ChildFrame(const RectFrame& parent) const;
  glm::vec2 AnchorReference(const RectFrame& parent) const;
  bool IsCanvasRoot() const;
  // Takes a move of the scene object into the anchored position.
  void Sync() const;
  void SyncWith(const RectFrame& parent) const;
  // Puts the scene object where the rect's pivot is.
  void Refresh();
  void WriteMirror(const RectFrame& frame, const glm::mat4& parent_scene_world,
                   const glm::mat4& parent_scene_inverse);
  // Layout groups and fitters write the fields directly; the pass refreshes after them.
  void SetLayoutFields(glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 size_delta,
                       glm::vec2 anchored_position);

  glm::vec2 AnchorMin{0.5f, 0.5f};
  glm::vec2 AnchorMax{0.5f, 0.5f};
  glm::vec2 Pivot{0.5f, 0.5f};
  glm::vec2 SizeDelta{100, 100};
  mutable glm::vec2 AnchoredPosition{0, 0};

  mutable glm::vec3 MirroredLocal{0, 0, 0};  // the local position last written or taken in
  mutable bool HasMirror = false;
  RectFrame Cached;
  mutable RectParts Parts;
  mutable size_t PartsCount = static_cast<size_t>(-1);  // the object's component count when found
  mutable ObjectId PartsLastId = 0;                     // and its last component's id
};

}  // namespace engine
