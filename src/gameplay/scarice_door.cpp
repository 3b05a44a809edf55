/*
 * Runs a gate that takes followers from the player one at a time and shrinks as it does so.
 * OnFirstFrame sets the colour and counter and logs bad setup; a trigger entry by the player
 * starts SacrificeRoutine. For each follower the routine removes one through the level manager,
 * updates the count, waits, and eases the gate's body to a smaller scale. When the followers run
 * out early the level fails; either way RemoveAssembly ends the gate.
 */
#include "gameplay/scarice_door.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>

#include "gameplay/count_text.h"
#include "gameplay/level_outcome.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "ui/easing.h"

namespace entourage {

void CScariceDoor::Describe(engine::Fields& f) {
  f("DoorColor", DoorColor);
  f("CountText", CountText);
  f("SacrificeAmount", SacrificeAmount);
  f("ColorRenderer", ColorRenderer);
}

void CScariceDoor::OnFirstFrame() {
  const std::string where = "CScariceDoor on \"" + GetSceneObject().GetPath() + "\": ";
  if (engine::Renderer* renderer = ColorRenderer.Get())
    renderer->SetMainColor(DoorColor);
  else
    engine::Log::Error(where + "field \"ColorRenderer\" is not set; the gate keeps its colour");
  // Only logged: the routine's loop then runs zero times and goes straight to RemoveAssembly.
  if (SacrificeAmount <= 0)
    engine::Log::Error(where + "field \"SacrificeAmount\" is " + std::to_string(SacrificeAmount) +
                       "; the gate takes no follower and disappears when entered");
  const engine::SceneObject* parent = GetSceneObject().GetParent();
  if (!parent || !parent->GetParent())
    engine::Log::Error(
        where +
        "the gate needs a body (its parent) inside an assembly (the parent's parent); "
        "the highest object there is disappears instead");
  WriteCountText(CountText.Get(), 0, SacrificeAmount);
}

void CScariceDoor::OnTriggerEnter(engine::Collider& other) {
  // The second test keeps another entry during a running sacrifice from starting a second routine,
  // which would take followers twice.
  if (!other.GetSceneObject().CompareTag("Player") || IsSacrificing()) return;
  RefTime = static_cast<float>(GetWorld().GetTime().GetTime());
  Sacrifice = StartRoutine(SacrificeRoutine());
}

// Climbs two levels, gate to body to assembly, and stays at the highest object reached when the
// chain is shorter, so the result is never null.
engine::SceneObject* CScariceDoor::Assembly() const {
  engine::SceneObject* object = &GetSceneObject();
  for (int up = 0; up < 2; ++up)
    if (engine::SceneObject* parent = object->GetParent()) object = parent;
  return object;
}

void CScariceDoor::RemoveAssembly() { Assembly()->SetActive(false); }

engine::Routine CScariceDoor::SacrificeRoutine() {
  // Held as a reference and tested again after each wait, because the body can be destroyed while
  // the routine is suspended.
  const engine::Ref<engine::SceneObject> body = GetSceneObject().GetParent();
  const glm::vec3 start_scale = body ? body->GetLocalScale() : glm::vec3(1, 1, 1);
  const float scale_x = start_scale.x;
  // The share of the starting scale lost per follower: a height of 2 and an amount of 4 give 0.5,
  // so the steps end at 1.5, 1, 0.5 and 0. The test avoids a division by zero.
  const glm::vec3 scale_amount =
      SacrificeAmount > 0 ? start_scale / static_cast<float>(SacrificeAmount) : glm::vec3(0, 0, 0);

  for (int i = 0; i < SacrificeAmount; ++i) {
    CProductSpecificLevelManager* level =
        CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
    if (!level)
      engine::Log::Error("CScariceDoor on \"" + GetSceneObject().GetPath() +
                         "\": there is no level manager to take followers from; the level fails");
    // The removal is itself the test: it takes a follower on success, and a false result means the
    // price cannot be paid in full.
    if (!level || !level->RemoveFromTheListAtTheBack()) {
      SetLevelOutcomeOnce(EEndGameState::Fail);
      if (level)
        if (CPlayerController* player = level->GetPlayer()) player->SetEnabled(false);
      // Deactivating the assembly stops this routine: nothing may follow it.
      RemoveAssembly();
      co_return;
    }
    WriteCountText(CountText.Get(), i + 1, SacrificeAmount);
    co_await engine::Wait(kStepWaitSec);

    // Without a body there is nothing to shrink, but the remaining followers are still taken, one
    // per wait.
    if (!body) continue;
    const glm::vec3 ref_scale = body->GetLocalScale();
    // Only y and z shrink; x keeps its starting value, so the gate stays as wide as it was.
    const glm::vec3 final_scale{scale_x, ref_scale.y - scale_amount.y,
                                ref_scale.z - scale_amount.z};
    float s = 0;
    do {
      // Progress grows with frame time, so one shrink lasts about 1 / kShrinkRate seconds at any
      // frame rate.
      s += kShrinkRate * static_cast<float>(GetWorld().GetTime().GetDeltaTime());
      // The clamp holds the scale between the step's start and end, even where the easing curve
      // leaves the range 0 to 1.
      const float e = std::clamp(Easing::ElasticOutSmall(s), 0.0f, 1.0f);
      if (engine::SceneObject* shrinking = body.Get())
        shrinking->SetLocalScale(ref_scale + (final_scale - ref_scale) * e);
      co_await engine::NextFrame();
    } while (s < 1);
  }
  RemoveAssembly();
}

}  // namespace entourage
