// What the pheromone rule and the level build ask of pieces that live elsewhere: the
// vibration manager's soft pulse when a bystander starts following, and the product HUD's
// play-area tutorial hint that the spawner shows on the first levels. The owners implement
// these on their components; they are looked up in the live world when needed, so a piece
// that does not exist, or went away with its scene, is skipped.
#pragma once

#include "platform/engine/scene_object.h"

namespace entourage {

// The vibration manager's soft pulse (CVibrationManager.Haptic(SoftImpact)).
class IAttractionHaptics {
 public:
  virtual ~IAttractionHaptics() = default;
  virtual void HapticSoftImpact() = 0;
};

// The product HUD's tutorial hint for the play area (TutorialPlay), inactive until asked for.
class IAttractionHud {
 public:
  virtual ~IAttractionHud() = default;
  virtual engine::SceneObject* GetTutorialPlay() const = 0;
};

}  // namespace entourage
