// A canvas group: an alpha and two switches for a whole subtree. Alphas multiply down the
// hierarchy; a group that does not block raycasts lets presses through to what is below; a
// group that is not interactable switches off every button, toggle and slider under it.
// A group that ignores parent groups starts the chain afresh. A disabled group does nothing.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class SceneObject;

class CanvasGroup final : public Component {
  ENGINE_TYPE(CanvasGroup)
 public:
  void Describe(Fields& f) override;

  float GetAlpha() const { return Alpha; }
  void SetAlpha(float alpha);  // clamped to 0..1
  bool IsInteractable() const { return Interactable; }
  void SetInteractable(bool on) { Interactable = on; }
  bool GetBlocksRaycasts() const { return BlocksRaycasts; }
  void SetBlocksRaycasts(bool on) { BlocksRaycasts = on; }
  bool GetIgnoreParentGroups() const { return IgnoreParentGroups; }
  void SetIgnoreParentGroups(bool on) { IgnoreParentGroups = on; }

  // The product of the alphas of the enabled groups on `object` and above it.
  static float EffectiveAlpha(const SceneObject& object);
  // False when an enabled group on `object` or above it is not interactable.
  static bool AllowsInteraction(const SceneObject& object);

 private:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
  bool IgnoreParentGroups = false;
};

}  // namespace engine
