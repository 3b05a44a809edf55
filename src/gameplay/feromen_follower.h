// Sits on every bystander and decides whether the player's pheromone attracts it. The emitter
// calls Effect every frame while the bystander's detection volume is in reach. The decision
// is the attraction rule (attraction_rule.h): in ingredient mode the player's items are
// compared with the bystander's, counting every equal pair (so repeated items count more than
// once); in threshold mode the pheromone strength must reach the bystander's resistance. An
// attracted bystander switches its detection volume off, joins the level's follower list and walks
// after the player at its own offset; a Permanent follower falls away, with every other one, when
// the player slips on a wet floor. Once back at home and far enough from the player its volume
// comes back on and it can be reached again.
//
// The step function in OnFrameTick reads like the follower's state table; nothing is done
// while the navigation agent is switched off (the finish line-up does that).
//
// At rest: an Idle bystander standing within its stopping distance of home, armed, whose
// idle animation already plays and whose step would therefore change nothing, rests. While
// it rests the step only checks what it reads (the agent's stopping distance and path, where
// the bystander stands, its volume, its own state) and returns when all of that is as it was;
// anything the step would answer differently to ends the rest first: the emitter's reach
// (Effect), a push or a walk that moves it, a change of state, target, animator or body.
#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "app/callback_list.h"
#include "gameplay/character_vocabulary.h"
#include "gameplay/follower_state.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Collider;
class NavAgent;
class ParticleEffect;
}  // namespace engine

namespace entourage {

class CAIController;
class CNeutorChanger;
class CRecipeSO;

class CFeromenFollower : public engine::Component {
  ENGINE_TYPE(CFeromenFollower)
 public:
  static constexpr float kIdleStoppingDistance = 0.85f;
  static constexpr float kFollowStoppingDistance = 3;
  static constexpr float kMismatchCooldownSec = 2;
  static constexpr float kReArmMargin = 1;  // beyond the followed emitter's EffectRadius

  // Design-time fields, in order.
  engine::Ref<CNeutorChanger> NeutorChanger;
  engine::Ref<engine::ParticleEffect> FollowParticle;
  engine::Ref<engine::ParticleEffect> FailParticle;
  engine::Ref<engine::ParticleEffect> MismatchParticle;
  bool UseThreshold = false;
  EGender Gender = EGender::Male;
  float ResistanceStrength = 0.5f;
  float FalloffTime = 5;
  engine::Ref<engine::NavAgent> NavmesAgentController;
  engine::Ref<engine::Collider> DetectionCollider;
  std::vector<EItemType> ComperationItems;

  // Run time.
  EFollowerState FollowerState = EFollowerState::Idle;
  engine::Ref<engine::SceneObject> FollowTarget;
  glm::vec3 StartingPosition{0, 0, 0};
  bool CanBeAttracted = true;
  float Timer = 0;
  float FallOfMutated = 0;
  glm::vec3 Offset{0, 0, 0};
  bool ChangeLossyToPermemant = false;
  CCallbackList OnIdleState;
  CCallbackList OnMoveState;
  bool HassTriggered = false;
  float t = 0;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  // The emitter reached this bystander (every frame while it is in reach).
  void Effect(float feromen_strength, std::span<const EItemType> effector_items);
  void CompareIngredients(std::span<const EItemType> effector_items);
  void CompareStrength(float feromen_strength);
  // Every equal pair of an effector item and one of this bystander's items (CountItemPairs).
  static int CountMatches(std::span<const EItemType> effector_items,
                          std::span<const EItemType> own_items);

  void SetFollowTarget(engine::SceneObject* target, glm::vec3 offset);
  void SetSpeed(float speed);
  EGender GetGender() const { return Gender; }
  // The bystander's items are its recipe's list itself from now on (shared, not copied).
  void SetComperationItems(CRecipeSO* recipe);
  // An own list (the recipe, if any, is forgotten).
  void SetComperationItems(std::vector<EItemType> items);
  std::span<const EItemType> GetComperationItems() const;
  void SetResistanceStrength(float strength) { ResistanceStrength = strength; }
  void SetIdle() { SetState(EFollowerState::Idle); }
  void SetState(EFollowerState state);
  EFollowerState GetState() const { return FollowerState; }

  // `owner` drops the callback once it is destroyed. Return an id for the unsubscribe.
  int SubscribeOnIdleState(CCallbackList::Callback callback, engine::Object* owner = nullptr) {
    return OnIdleState.Add(std::move(callback), owner);
  }
  void UnsubscribeOnIdleState(int id) { OnIdleState.Remove(id); }
  int SubscribeOnMoveState(CCallbackList::Callback callback, engine::Object* owner = nullptr) {
    return OnMoveState.Add(std::move(callback), owner);
  }
  void UnsubscribeOnMoveState(int id) { OnMoveState.Remove(id); }

  // The character whose idle and walk this follower plays, ahead of its notifications;
  // false, and nothing changed, when another live one is set already.
  bool SetAnimatedBy(CAIController* character);
  // Whether the bystander rests (see the top of this file); EndRest makes the next step a
  // full one.
  bool IsResting() const { return Resting; }
  void EndRest() { Resting = false; }
  // Off: every step is a full one (for comparing a run with and without rests).
  static inline bool RestsAllowed = true;

  // On the emitter's OnFall.
  void Fall();
  // On the application's game-finished notification.
  void ForceIdleState();

 private:
  void NoMatchReaction();
  void StartFollowing(EFollowerState state);
  void JoinFollowerList();
  void SubscribeToFall();
  void UnsubscribeFromFall();
  // Returns whether the idle notification was the one raised.
  bool FireMovementNotification(engine::NavAgent& agent);
  void NotifyIdle();
  void NotifyMove();
  // After a full Idle step: rest when the next step would change nothing.
  void RestIfSettled(const engine::NavAgent& agent);
  bool StillSettled(const engine::NavAgent& agent) const;
  void WalkBehindTarget(engine::NavAgent& agent);
  void ReArmWhenFarFromTarget();
  // The reach of the emitter on FollowTarget or above it (0 without one).
  float FollowedEmitterReach(const engine::SceneObject& target);
  void ReportOnce(std::string_view field, std::string_view message);

  engine::Ref<CRecipeSO> ComperationRecipe;
  engine::Ref<engine::Component> FallEmitter;      // the emitter Fall is subscribed to
  engine::Ref<engine::Component> FollowedEmitter;  // found on FollowTarget when first needed
  int FallSubscription = 0;
  bool Reported = false;
  engine::Ref<CAIController> AnimatedBy;
  bool Resting = false;
  glm::vec3 RestPosition{0, 0, 0};  // where the agent's object stood when the rest began
};

}  // namespace entourage
