// An item prop in the creation area (money, guitar, book, weights). Releasing a press that
// began on the prop drops it into the fusing station's next slot: the prop's body moves there
// at double size, its landing effect stays and plays, the station takes its item (which may
// fuse at once), and the other props of its group disappear. A prop tapped again goes to the
// next slot (or the last one again) and adds its item once more. The prop's name under its
// pedestal goes with it (every world-space sign of the group is switched off).
//
// Once the station is full or has fused, a tap places nothing: the prop shakes and flashes,
// and the game's feedback (a warning pulse and a refusal sound) tells the player so.
#pragma once

#include "gameplay/character_vocabulary.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace engine {
class ParticleEffect;
}

namespace entourage {

class CCombinableItem : public engine::Component {
  ENGINE_TYPE(CCombinableItem)
 public:
  static constexpr float kPlacedScale = 2;

  // Design-time fields, in order.
  engine::Ref<engine::ParticleEffect> PutEffect;
  EItemType ItemType = EItemType::Money;
  engine::Ref<engine::SceneObject> ItemBody;  // the prop's own object when not authored

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnPointerUp(const engine::PointerEvent& event) override;

  EItemType GetItemId() const { return ItemType; }
  // What a release on the prop does; also callable without a pointer.
  void Drop();
  // Taps refused so far (the station was full or had fused), and whether the shake runs.
  int GetRefusedCount() const { return RefusedCount; }
  bool IsShaking() const { return Shake != 0 && IsRoutineRunning(Shake); }

  static constexpr float kShakeSec = 0.3f;

 private:
  void Refuse();
  engine::Routine ShakeRoutine();

  int RefusedCount = 0;
  engine::RoutineHandle Shake = 0;
};

}  // namespace entourage
