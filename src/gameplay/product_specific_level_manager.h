// The level's hub for the attraction game. It holds the player and the follower list (oldest
// first; its length is the follower count everywhere in the product), switches the scene from
// the character-creation area to the play area, and runs the finish: the followers line up
// behind the stack start, one every 0.2 s, the player glides 10 units above the row from its
// start to one slot past its end in 1 / 0.3 s, lands, and the level is won. Arriving with no
// followers fails the level.
//
// The finish runs once per level, and the outcome is written only while the game has none,
// so a second crossing of the finish line or a late countdown cannot overturn a result the
// application has already acted on.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/callback_list.h"
#include "app/level_manager_base.h"
#include "gameplay/player_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CFinishLine;
class IAttractionHaptics;
class CPlayerController;

class CProductSpecificLevelManager : public CLevelManagerBase, public IPlayerLevel {
  ENGINE_TYPE(CProductSpecificLevelManager)
 public:
  static constexpr float kLineUpStepSec = 0.2f;
  static constexpr float kLineUpSpacing = 5;
  static constexpr float kSlideHeight = 10;
  static constexpr float kSlideRate = 0.3f;  // of the glide per second

  // Registered at creation and at the first frame; reads null once its scene is gone.
  static inline engine::Ref<CProductSpecificLevelManager> CProductSpecificLevelManagerInstance;

  // Design-time fields, in order, after the base's.
  engine::Ref<engine::SceneObject> LevelIndicator;
  engine::Ref<engine::SceneObject> StackStartPos;
  engine::Ref<engine::SceneObject> CreationLevel;
  engine::Ref<CFinishLine> FinishLine;
  engine::Ref<engine::SceneObject> PlayLevel;

  // Run time.
  static constexpr size_t kFollowerRoom = 512;
  std::vector<engine::Ref<engine::SceneObject>> Followers;
  bool Hide = true;
  engine::Ref<engine::SceneObject> Player;
  glm::vec3 Pos{0, 0, 0};
  bool CanPlayerSlide = false;
  CCallbackList OnFollowerCountChanged;
  float ref_time = 0;
  glm::vec3 s_pos{0, 0, 0};

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnDestroy() override;
  static void Operations(engine::OpTable& ops);

  // The follower list.
  const std::vector<engine::Ref<engine::SceneObject>>& GetFollowers() const { return Followers; }
  void SetFollowerList(std::vector<engine::Ref<engine::SceneObject>> followers) {
    Followers = std::move(followers);
  }
  void RestFollowers() { Followers.clear(); }
  // Appends (even an object already listed), then raises OnFollowerCountChanged.
  void AddFollowerToList(engine::SceneObject* follower);
  // Removes the first occurrence, if any, then raises OnFollowerCountChanged in every case.
  void RemoveFromTheList(engine::SceneObject* follower);
  // Deactivates the newest follower and removes it, without the notification; false when
  // the list is empty (the sacrifice gate then fails the level).
  bool RemoveFromTheListAtTheBack();
  // Removes entry `i`, without the notification; an index outside the list is logged.
  void RemoveFromTheListAt(int i);
  bool IsInTheList(const engine::SceneObject* follower) const;
  // Validation: until the finish no follower is listed twice (a follower joins only when it
  // is not listed; the development shortcut that finishes at once lists everyone again).
  void ValidateInvariants(std::vector<std::string>& broken) const override;

  // `owner` drops the callback once it is destroyed. Returns an id for the unsubscribe.
  int SubscribeOnFollowerCountChanged(CCallbackList::Callback callback,
                                      engine::Object* owner = nullptr) {
    return OnFollowerCountChanged.Add(std::move(callback), owner);
  }
  void UnsubscribeOnFollowerCountChanged(int id) { OnFollowerCountChanged.Remove(id); }

  // The player.
  CPlayerController* GetPlayer() const override;
  engine::SceneObject* GetPlayerTransform() const { return Player.Get(); }
  void SetPlayer(engine::SceneObject* player) { Player = player; }
  int GetFollowerCount() const override { return static_cast<int>(Followers.size()); }

  // On the finish line's OnFinishLinePassed.
  void JusStack();
  // From the fusing station once the character is created.
  void SwitchLevels();

  // The vibration manager's soft pulse, looked up once per level: followers join by the dozen,
  // and a search walks the whole scene.
  IAttractionHaptics* GetHaptics();

  bool IsFinishStarted() const { return FinishStarted; }
  bool IsSlideStarted() const { return SlideStarted; }

 private:
  engine::Routine LineUp();
  void Slide();
  void StartSlide(CPlayerController* player);
  void Land(engine::SceneObject& root);
  void LineUpFollower(engine::SceneObject& follower);
  // The player's root: the parent of the object carrying the player controller.
  engine::SceneObject* PlayerRoot() const;
  glm::vec3 StackStart() const;

  engine::Ref<engine::Component> Haptics;
  bool HapticsSearched = false;
  bool FinishStarted = false;
  bool SlideStarted = false;  // the slide's first frame is past (a flag, not s_pos == 0)
};

}  // namespace entourage
