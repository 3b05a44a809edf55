// A sacrifice gate. When the player walks in, it takes SacrificeAmount followers, newest
// first, one about every 0.6 s: each one disappears, the count text steps up, and the gate's
// body (its parent object) shrinks by one share of its starting y and z scale with an elastic
// ease. Then the gate assembly (the object two levels above the gate) disappears. If the
// followers run out first, the level fails, the player stops and the assembly disappears.
//
// One sacrifice per gate at a time: entering again while it runs (or with a second "Player"
// volume) is ignored, so a gate never takes more than it asks.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Collider;
class Renderer;
class Text;
}  // namespace engine

namespace entourage {

class CScariceDoor : public engine::Component {
  ENGINE_TYPE(CScariceDoor)
 public:
  static constexpr double kStepWaitSec = 0.1;
  static constexpr float kShrinkRate = 2;  // of the shrink per second (about 0.5 s)

  // Design-time fields, in order.
  glm::vec4 DoorColor{1, 1, 1, 1};
  engine::Ref<engine::Text> CountText;
  int SacrificeAmount = 0;
  engine::Ref<engine::Renderer> ColorRenderer;

  // Run time.
  float RefTime = 0;  // game time of the last entry that started a sacrifice

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool IsSacrificing() const { return IsRoutineRunning(Sacrifice); }

 private:
  engine::Routine SacrificeRoutine();
  // The object that disappears at the end: two levels above the gate, or the highest there is.
  engine::SceneObject* Assembly() const;
  void RemoveAssembly();

  engine::RoutineHandle Sacrifice = 0;
};

}  // namespace entourage
