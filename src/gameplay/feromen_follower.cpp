/*
 * Moves a bystander between standing at its place and following an emitter. Effect receives the
 * emitter's strength and items and applies one of two rules, which either starts a following state
 * or plays the mismatch reaction. The frame tick then drives the navigation agent according to
 * FollowerState. State changes go through SetState, which also ends the rest shortcut and, for
 * Permanent, subscribes to the emitter's fall; that event takes the follower off the level's list
 * and back to Idle.
 */
#include "gameplay/feromen_follower.h"

#include <cstring>
#include <glm/geometric.hpp>
#include <string>

#include "app/game_manager_base.h"
#include "app/product_specific_app.h"
#include "gameplay/ai_controller.h"
#include "gameplay/attraction_partners.h"
#include "gameplay/attraction_rule.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/neutor_changer.h"
#include "gameplay/player_partners.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/particles.h"

namespace entourage {

namespace {
void PlayParticle(const engine::Ref<engine::ParticleEffect>& effect) {
  if (engine::ParticleEffect* e = effect.Get()) e->Play();
}
void StopParticle(const engine::Ref<engine::ParticleEffect>& effect) {
  if (engine::ParticleEffect* e = effect.Get()) e->Stop();
}
}  // namespace

void CFeromenFollower::Describe(engine::Fields& f) {
  f("NeutorChanger", NeutorChanger);
  f("FollowParticle", FollowParticle);
  f("FailParticle", FailParticle);
  f("MismatchParticle", MismatchParticle);
  f("UseThreshold", UseThreshold);
  f("Gender", Gender);
  f("ResistanceStrength", ResistanceStrength);
  f("FalloffTime", FalloffTime);
  f("NavmesAgentController", NavmesAgentController);
  f("DetectionCollider", DetectionCollider);
  f("ComperationItems", ComperationItems);
}

// One flag serves all fields, so only the first problem of this follower is logged. Without it,
// Effect could repeat its message each time it is called.
void CFeromenFollower::ReportOnce(std::string_view field, std::string_view message) {
  if (Reported) return;
  Reported = true;
  engine::Log::Error("CFeromenFollower on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(message));
}

// ---- lifecycle -------------------------------------------------------------------------------

void CFeromenFollower::OnFirstFrame() {
  StartingPosition = GetSceneObject().GetPosition();
  SetState(EFollowerState::Idle);
  FallOfMutated = FalloffTime;
  if (CProductSpecificApp* app = CProductSpecificApp::CProductSpecificAppInstance.Get())
    app->OnGameFinished.Add([this] { ForceIdleState(); }, this);
  // From here on a partial match leads to Permanent as well; CompareIngredients picks Losely only
  // while this flag is false.
  ChangeLossyToPermemant = true;
  if (!NavmesAgentController)
    ReportOnce("NavmesAgentController", "not set; the bystander never moves");
}

void CFeromenFollower::OnFrameTick() {
  engine::NavAgent* agent = NavmesAgentController.Get();
  if (agent && agent->IsEnabled()) {
    switch (FollowerState) {
      case EFollowerState::Idle: {
        // A settled bystander skips the whole step. The conditions are tested again each frame,
        // and the first one that no longer holds brings back the full step.
        if (Resting && StillSettled(*agent)) break;
        Resting = false;
        agent->SetStoppingDistance(kIdleStoppingDistance);
        // The answer is taken before SetDestination below, so it describes the path held when the
        // step began. RestIfSettled therefore checks the destination and distance again.
        const bool idle = FireMovementNotification(*agent);
        ReArmWhenFarFromTarget();
        agent->SetDestination(StartingPosition);
        if (idle) RestIfSettled(*agent);
        break;
      }
      case EFollowerState::Permanent:
        agent->SetStoppingDistance(kFollowStoppingDistance);
        FireMovementNotification(*agent);
        WalkBehindTarget(*agent);
        break;
      case EFollowerState::Losely:
        agent->SetStoppingDistance(kFollowStoppingDistance);
        // With FalloffTime at 3 and frames of 0.5 s, Timer reaches 3 in the sixth step, still
        // passes this test in the seventh and becomes 3.5, and the eighth step returns to Idle.
        if (Timer <= FallOfMutated) {
          Timer += static_cast<float>(GetWorld().GetTime().GetDeltaTime());
          FireMovementNotification(*agent);
        } else {
          Timer = 0;
          FallOfMutated = FalloffTime;
          SetState(EFollowerState::Idle);
        }
        // This also runs in the step that times out; the next Idle step replaces the destination
        // with StartingPosition.
        WalkBehindTarget(*agent);
        break;
    }
  }
  // Kept outside the agent test, so a bystander that cannot move still becomes ready to react
  // again after the cooldown that NoMatchReaction started.
  if (HassTriggered && GetWorld().GetTime().GetTime() - t >= kMismatchCooldownSec)
    HassTriggered = false;
}

bool CFeromenFollower::FireMovementNotification(engine::NavAgent& agent) {
  if (!agent.IsEnabled()) return false;
  if (agent.GetRemainingDistance() <= agent.GetStoppingDistance()) {
    NotifyIdle();
    return true;
  }
  NotifyMove();
  return false;
}

void CFeromenFollower::NotifyIdle() {
  // The character is told directly and not through OnIdleState. That lets the rest logic read a
  // non-empty event as a sign that someone else is listening.
  if (CAIController* character = AnimatedBy.Get()) character->SetAnimStateToIdle();
  OnIdleState.Raise();
}

void CFeromenFollower::NotifyMove() {
  if (CAIController* character = AnimatedBy.Get()) character->SetAnimStateToWalk();
  OnMoveState.Raise();
}

bool CFeromenFollower::SetAnimatedBy(CAIController* character) {
  // The first character keeps its claim while it exists: a different one, or null, is refused, and
  // the same one may register again.
  if (const CAIController* current = AnimatedBy.Get(); current && current != character)
    return false;
  AnimatedBy = character;
  Resting = false;
  return true;
}

// ---- rest ------------------------------------------------------------------------------------

namespace {
// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs just one more full
// step, while a NaN with unchanged bits counts as equal.
bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The next Idle step would set the same stopping distance and destination, find the same
// remaining distance (the same position and path), raise an idle notification that changes
// nothing (the character plays Idle already, nobody else listens) and leave the armed volume.
void CFeromenFollower::RestIfSettled(const engine::NavAgent& agent) {
  if (!RestsAllowed || FollowerState != EFollowerState::Idle || HassTriggered ||
      !OnIdleState.IsEmpty())
    return;
  // A disabled volume rules out resting, because ReArmWhenFarFromTarget has to keep running until
  // it switches the volume on again.
  const engine::Collider* volume = DetectionCollider.Get();
  if (!volume || !volume->IsEnabled()) return;
  if (const CAIController* character = AnimatedBy.Get(); character && !character->IsIdleCurrent())
    return;
  // The negated comparison also turns down a remaining distance that is not a number, which a
  // plain greater-than test would let through.
  if (!agent.IsEnabled() || agent.GetStoppingDistance() != kIdleStoppingDistance ||
      !agent.IsHeadingStraightFor(StartingPosition) ||
      !(agent.GetRemainingDistance() <= agent.GetStoppingDistance()))
    return;
  // Remembered so that StillSettled notices when the agent has been moved; a single changed bit
  // ends the rest.
  RestPosition = agent.GetPosition();
  Resting = true;
}

// What the Idle step reads, as it was when the rest began; the character's side (its animator
// and the state it plays) ends the rest itself when it changes.
bool CFeromenFollower::StillSettled(const engine::NavAgent& agent) const {
  if (HassTriggered || !OnIdleState.IsEmpty()) return false;
  const engine::Collider* volume = DetectionCollider.Get();
  if (!volume || !volume->IsEnabled()) return false;
  return agent.GetStoppingDistance() == kIdleStoppingDistance &&
         agent.IsHeadingStraightFor(StartingPosition) &&
         SameBits(agent.GetPosition(), RestPosition);
}

// The destination is set anew in each following step because the target may have moved. Without a
// target the agent keeps its last destination.
void CFeromenFollower::WalkBehindTarget(engine::NavAgent& agent) {
  if (const engine::SceneObject* target = FollowTarget.Get())
    agent.SetDestination(target->GetPosition() + Offset);
}

void CFeromenFollower::ReArmWhenFarFromTarget() {
  // Most bystanders stand at home already armed; only a disarmed one needs the distance.
  engine::Collider* volume = DetectionCollider.Get();
  if (!volume || volume->IsEnabled()) return;
  const engine::SceneObject* target = FollowTarget.Get();
  if (!target) return;
  const float distance = glm::distance(target->GetPosition(), GetSceneObject().GetPosition());
  // The margin is added to the emitter's reach: with a reach of 4 and a margin of 1, say, the
  // volume comes back at a distance of 5 or more. With no emitter found the reach is 0 and the
  // margin alone decides.
  if (distance >= FollowedEmitterReach(*target) + kReArmMargin) volume->SetEnabled(true);
}

// Looks the emitter up once and keeps it as a component reference, which is cast back to the
// interface on each call. While none is found, the search is repeated on the next call.
float CFeromenFollower::FollowedEmitterReach(const engine::SceneObject& target) {
  if (!FollowedEmitter)
    FollowedEmitter =
        dynamic_cast<engine::Component*>(target.GetComponentInParent<IFeromenEmitter>());
  const auto* emitter = dynamic_cast<const IFeromenEmitter*>(FollowedEmitter.Get());
  return emitter ? emitter->GetEffectRadius() : 0.0f;
}

// ---- the rules -------------------------------------------------------------------------------

void CFeromenFollower::Effect(float feromen_strength, std::span<const EItemType> effector_items) {
  Resting = false;  // the emitter's reach: the next step is a full one, whatever it decides
  // A neutral bystander takes the player's recipe first, so the comparison sees the player's
  // own items.
  if (CNeutorChanger* changer = NeutorChanger.Get()) {
    changer->ChangeBody();
  } else {
    ReportOnce("NeutorChanger", "not set; the bystander cannot take the player's recipe");
  }
  if (UseThreshold) {
    CompareStrength(feromen_strength);
  } else {
    CompareIngredients(effector_items);
  }
}

int CFeromenFollower::CountMatches(std::span<const EItemType> effector_items,
                                   std::span<const EItemType> own_items) {
  return CountItemPairs(effector_items, own_items);
}

// Decides by the number of item pairs and the length of the bystander's own list. Any answer but
// Mismatch switches the detection volume off first, and only the two following answers change the
// state.
void CFeromenFollower::CompareIngredients(std::span<const EItemType> effector_items) {
  const std::span<const EItemType> own = GetComperationItems();
  const EPairAnswer answer =
      AnswerToPairs(CountItemPairs(effector_items, own), static_cast<int>(own.size()));
  if (answer == EPairAnswer::Mismatch) {
    NoMatchReaction();
    return;
  }
  if (engine::Collider* volume = DetectionCollider.Get()) volume->SetEnabled(false);
  NotifyMove();
  switch (answer) {
    case EPairAnswer::FollowsFully:
      StartFollowing(EFollowerState::Permanent);
      break;
    case EPairAnswer::FollowsPartly:
      StartFollowing(ChangeLossyToPermemant ? EFollowerState::Permanent : EFollowerState::Losely);
      break;
    case EPairAnswer::Mismatch:
    case EPairAnswer::TooManyPairs:
      // The bystander stays Idle, out of reach until it is re-armed.
      break;
  }
}

// Following starts only from Idle, and only until ForceIdleState clears CanBeAttracted.
void CFeromenFollower::CompareStrength(float feromen_strength) {
  if (StrongEnough(feromen_strength, ResistanceStrength) && FollowerState == EFollowerState::Idle &&
      CanBeAttracted) {
    if (engine::Collider* volume = DetectionCollider.Get()) volume->SetEnabled(false);
    StartFollowing(EFollowerState::Permanent);
    NotifyMove();
    return;
  }
  NoMatchReaction();
}

void CFeromenFollower::StartFollowing(EFollowerState state) {
  SetState(state);
  JoinFollowerList();
}

void CFeromenFollower::JoinFollowerList() {
  CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  // Without a level manager the bystander still follows; it is just not counted.
  if (!level) return;
  // A follower already listed (a Losely one that timed out and was reached again) is not
  // counted twice.
  if (level->IsInTheList(&GetSceneObject())) return;
  level->AddFollowerToList(&GetSceneObject());
}

// HassTriggered holds the reaction to one per cooldown. An emitter that keeps reaching a bystander
// would otherwise shake the camera and restart the particles on each call.
void CFeromenFollower::NoMatchReaction() {
  if (HassTriggered) return;
  if (CGameManagerBase* manager = CGameManagerBase::Instance.Get()) manager->ShakeCameraWeak();
  PlayParticle(MismatchParticle);
  HassTriggered = true;
  t = static_cast<float>(GetWorld().GetTime().GetTime());
}

// ---- states ----------------------------------------------------------------------------------

void CFeromenFollower::SetState(EFollowerState state) {
  FollowerState = state;
  Resting = false;
  // The rest belongs to Permanent alone: a Losely follower gets no fall subscription, particles or
  // haptic impact from here.
  if (state != EFollowerState::Permanent) return;
  SubscribeToFall();
  StopParticle(FailParticle);
  PlayParticle(FollowParticle);
  if (CProductSpecificLevelManager* level =
          CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get())
    if (IAttractionHaptics* haptics = level->GetHaptics()) haptics->HapticSoftImpact();
}

void CFeromenFollower::SubscribeToFall() {
  // Once per emitter: a follower made Permanent again while subscribed falls only once.
  if (FallSubscription != 0 && FallEmitter) return;
  const engine::SceneObject* target = FollowTarget.Get();
  IFeromenEmitter* emitter = target ? target->GetComponentInParent<IFeromenEmitter>() : nullptr;
  if (!emitter) {
    engine::Log::Error(
        "CFeromenFollower on \"" + GetSceneObject().GetPath() +
        "\": no pheromone emitter on FollowTarget or above it; this follower cannot fall away");
    return;
  }
  // Emitter and subscription are stored as a pair, so the handler is later removed from the
  // emitter it was added to, even if FollowTarget has changed since.
  FallEmitter = dynamic_cast<engine::Component*>(emitter);
  FallSubscription = emitter->GetOnFall().Add([this] { Fall(); }, this);
}

void CFeromenFollower::UnsubscribeFromFall() {
  if (IFeromenEmitter* emitter = dynamic_cast<IFeromenEmitter*>(FallEmitter.Get()))
    emitter->GetOnFall().Remove(FallSubscription);
  // Both fields are cleared even when the emitter is already gone, so that the next change to
  // Permanent subscribes afresh.
  FallEmitter = nullptr;
  FallSubscription = 0;
}

// Undoes what following set up, but leaves the detection volume as it is. If it is off, the Idle
// steps switch it on again once the target is far enough away, so the bystander is not caught
// again on the spot.
void CFeromenFollower::Fall() {
  if (CProductSpecificLevelManager* level =
          CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get())
    level->RemoveFromTheList(&GetSceneObject());
  SetState(EFollowerState::Idle);
  StopParticle(FollowParticle);
  PlayParticle(FailParticle);
  UnsubscribeFromFall();
}

void CFeromenFollower::ForceIdleState() {
  // The present spot becomes the new home. Idle steps send the agent to StartingPosition, so
  // without this line the bystander would walk back to its old place.
  StartingPosition = GetSceneObject().GetPosition();
  CanBeAttracted = false;
  SetState(EFollowerState::Idle);
}

// ---- set by others ---------------------------------------------------------------------------

void CFeromenFollower::SetFollowTarget(engine::SceneObject* target, glm::vec3 offset) {
  // The cached emitter belongs to the old target and would give the wrong reach for re-arming. A
  // new offset for the same target keeps it.
  if (FollowTarget.Get() != target) FollowedEmitter = nullptr;
  Resting = false;
  FollowTarget = target;
  Offset = offset;
}

void CFeromenFollower::SetSpeed(float speed) {
  if (engine::NavAgent* agent = NavmesAgentController.Get()) agent->SetSpeed(speed);
}

// The recipe takes precedence over ComperationItems for as long as the reference is set; the
// authored list is kept underneath.
void CFeromenFollower::SetComperationItems(CRecipeSO* recipe) { ComperationRecipe = recipe; }

void CFeromenFollower::SetComperationItems(std::vector<EItemType> items) {
  // The recipe has to be cleared, since GetComperationItems prefers it and would go on ignoring
  // the new list.
  ComperationRecipe = nullptr;
  ComperationItems = std::move(items);
}

// The span views items owned by the recipe or by this object. Use it at once and do not keep it
// across a call to SetComperationItems, which can replace the list it points into.
std::span<const EItemType> CFeromenFollower::GetComperationItems() const {
  if (const CRecipeSO* recipe = ComperationRecipe.Get()) return recipe->Ingredients;
  return ComperationItems;
}

}  // namespace entourage
