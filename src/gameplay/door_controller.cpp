/*
 * Runs a gate on two conditions, a touch and a follower count. The trigger callback only records
 * the touch; the frame tick reads the count from the level manager, updates the arrow and the
 * count text, and calls Open while both conditions hold.
 */
#include "gameplay/door_controller.h"

#include <glm/vec3.hpp>
#include <string>

#include "gameplay/count_text.h"
#include "gameplay/gameplay_feedback.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"

namespace entourage {

namespace {
constexpr glm::vec3 kOpenWingAngles{0, 0, 90};

// Without a level manager the count is 0, so a gate with a positive OpenLimit stays shut.
int FollowerCount() {
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  return level ? level->GetFollowerCount() : 0;
}
}  // namespace

void CDoorController::Describe(engine::Fields& f) {
  f("OpenLimit", OpenLimit);
  f("LeftWing", LeftWing);
  f("RightWing", RightWing);
  f("Wall", Wall);
  f("CountTex", CountTex);
  f("Arrow", Arrow);
  f("HasTriggered", HasTriggered);
}

void CDoorController::OnCreate() { Instance = this; }

void CDoorController::OnFirstFrame() {
  const auto report = [this](const char* field) {
    engine::Log::Error("CDoorController on \"" + GetSceneObject().GetPath() + "\": field \"" +
                       field + "\" is not set; the gate opens without it");
  };
  // These reports only inform: Open tests each reference again and skips the missing part.
  if (!LeftWing) report("LeftWing");
  if (!RightWing) report("RightWing");
  if (!Wall) report("Wall");
}

void CDoorController::OnTriggerEnter(engine::Collider& other) {
  if (other.GetSceneObject().CompareTag("Player")) HasTriggered = true;
}

void CDoorController::OnFrameTick() {
  const int followers = FollowerCount();
  engine::SceneObject* arrow = Arrow.Get();
  // With OpenLimit at 5, four followers hide the arrow even at a touched gate; at five the arrow
  // shows for an untouched gate, and a touched one opens.
  if (followers < OpenLimit) {
    if (arrow) arrow->SetActive(false);
  } else {
    if (arrow) {
      arrow->SetActive(!HasTriggered);
      arrow->LookAt(GetSceneObject().GetPosition());
    }
    if (HasTriggered) Open();
  }
  WriteCountText(CountTex.Get(), followers, OpenLimit);
}

// Repeated every frame while the condition holds; each step only sets a state.
void CDoorController::Open() {
  // Opened still holds the state from before this call, so the sound plays on the first opening
  // only. Setting the flag above this test would silence it.
  if (!Opened)
    if (IGameplaySounds* sounds = GetWorld().FindObjectOfType<IGameplaySounds>())
      sounds->PlayGateOpened();
  Opened = true;
  if (engine::SceneObject* wall = Wall.Get()) wall->SetActive(false);
  if (engine::SceneObject* wing = LeftWing.Get()) wing->SetLocalEulerAngles(kOpenWingAngles);
  if (engine::SceneObject* wing = RightWing.Get()) wing->SetLocalEulerAngles(kOpenWingAngles);
}

}  // namespace entourage
