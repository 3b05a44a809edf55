/*
 * Keeps one level's follower list and player, and drives the level's end. The finish line's
 * callback enters JusStack, which either fails the level on an empty list or starts the LineUp
 * routine. Once the row stands, that routine sets CanPlayerSlide, and OnFrameTick then advances
 * the glide until the landing writes the win. Pos carries state between these steps: LineUp moves
 * it one slot per placed follower, and the glide uses the result as its end point.
 */
#include "gameplay/product_specific_level_manager.h"

#include <algorithm>
#include <string>

#include "gameplay/ai_controller.h"
#include "gameplay/attraction_partners.h"
#include "gameplay/character_creator.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/finish_line.h"
#include "gameplay/level_outcome.h"
#include "gameplay/player_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_agent.h"

namespace entourage {

void CProductSpecificLevelManager::Describe(engine::Fields& f) {
  CLevelManagerBase::Describe(f);
  f("LevelIndicator", LevelIndicator);
  f("StackStartPos", StackStartPos);
  f("CreationLevel", CreationLevel);
  f("FinishLine", FinishLine);
  f("PlayLevel", PlayLevel);
}

void CProductSpecificLevelManager::Operations(engine::OpTable& ops) {
  ops("JusStack", &CProductSpecificLevelManager::JusStack);
  ops("SwitchLevels", &CProductSpecificLevelManager::SwitchLevels);
  ops("RestFollowers", &CProductSpecificLevelManager::RestFollowers);
}

// ---- lifecycle -------------------------------------------------------------------------------

void CProductSpecificLevelManager::OnCreate() {
  CLevelManagerBase::OnCreate();
  // Bystanders and the spawner start in the same frame as the play area, possibly before this
  // component's first frame; registering at creation means they never see a stale manager.
  CProductSpecificLevelManagerInstance = this;
  // Room for a large crowd, so followers joining in play do not grow the list.
  Followers.reserve(kFollowerRoom);
}

void CProductSpecificLevelManager::OnFirstFrame() {
  CLevelManagerBase::OnFirstFrame();
  // Claims the entry again in case another manager's OnCreate has taken it since.
  CProductSpecificLevelManagerInstance = this;
  if (CFinishLine* finish = FinishLine.Get()) {
    finish->SubscribeOnFinishLinePassed([this] { JusStack(); }, this);
  } else {
    engine::Log::Error("CProductSpecificLevelManager on \"" + GetSceneObject().GetPath() +
                       "\": field \"FinishLine\" is not set; the level cannot finish");
  }
}

void CProductSpecificLevelManager::OnDestroy() {
  // Clears the entry only while it is still this manager's own, so one that registered later keeps
  // its place.
  if (CProductSpecificLevelManagerInstance == this) CProductSpecificLevelManagerInstance = nullptr;
  CLevelManagerBase::OnDestroy();
}

void CProductSpecificLevelManager::OnFrameTick() {
  // Hide starts out true, so the indicator stays off until SwitchLevels clears the flag.
  if (engine::SceneObject* indicator = LevelIndicator.Get()) indicator->SetActive(!Hide);
  // LineUp turns this on when the row is complete, and Slide turns it off at the landing.
  if (CanPlayerSlide) Slide();
}

// ---- the follower list -----------------------------------------------------------------------

void CProductSpecificLevelManager::AddFollowerToList(engine::SceneObject* follower) {
  Followers.emplace_back(follower);
  // Raised after the append, so a subscriber that asks for the count gets the new one.
  OnFollowerCountChanged.Raise();
}

void CProductSpecificLevelManager::RemoveFromTheList(engine::SceneObject* follower) {
  // Null is not searched for: an entry whose object is gone also reads null and would be erased by
  // mistake.
  if (follower) {
    auto it = std::find_if(
        Followers.begin(), Followers.end(),
        [follower](const engine::Ref<engine::SceneObject>& f) { return f.Get() == follower; });
    if (it != Followers.end()) Followers.erase(it);
  }
  OnFollowerCountChanged.Raise();
}

bool CProductSpecificLevelManager::RemoveFromTheListAtTheBack() {
  if (Followers.empty()) return false;
  // An entry whose object is gone is still popped and reported as a removal; there is just nothing
  // to deactivate.
  if (engine::SceneObject* last = Followers.back().Get()) last->SetActive(false);
  Followers.pop_back();
  return true;
}

void CProductSpecificLevelManager::RemoveFromTheListAt(int i) {
  if (i < 0 || i >= static_cast<int>(Followers.size())) {
    engine::Log::Error("CProductSpecificLevelManager on \"" + GetSceneObject().GetPath() +
                       "\": RemoveFromTheListAt: index " + std::to_string(i) + " is outside the " +
                       std::to_string(Followers.size()) + " followers; nothing removed");
    return;
  }
  Followers.erase(Followers.begin() + i);
}

bool CProductSpecificLevelManager::IsInTheList(const engine::SceneObject* follower) const {
  // The null test comes first, since an entry whose object is gone would otherwise match a null
  // argument.
  return follower && std::any_of(Followers.begin(), Followers.end(),
                                 [follower](const engine::Ref<engine::SceneObject>& f) {
                                   return f.Get() == follower;
                                 });
}

void CProductSpecificLevelManager::ValidateInvariants(std::vector<std::string>& broken) const {
  if (IsFinishStarted()) return;
  // Only entries with a live object are collected; two that are gone would both read null and look
  // like a duplicate.
  std::vector<const engine::SceneObject*> listed;
  for (const engine::Ref<engine::SceneObject>& f : Followers)
    if (const engine::SceneObject* object = f.Get()) listed.push_back(object);
  // Sorting puts equal pointers side by side, so one pass over neighbours finds a repeat. Only the
  // first repeated follower is reported.
  std::sort(listed.begin(), listed.end());
  const auto twice = std::adjacent_find(listed.begin(), listed.end());
  if (twice != listed.end())
    broken.push_back("CProductSpecificLevelManager on \"" + GetSceneObject().GetPath() +
                     "\": follower \"" + (*twice)->GetPath() + "\" is listed twice");
}

IAttractionHaptics* CProductSpecificLevelManager::GetHaptics() {
  // The flag, not a null Haptics, marks the search as done; otherwise a level without a vibration
  // manager would be searched on every call.
  if (!HapticsSearched) {
    HapticsSearched = true;
    // Kept as a component reference, because the interface itself is not an engine object; the
    // return below casts back to it.
    Haptics = dynamic_cast<engine::Component*>(FindPlayerPartner<IAttractionHaptics>(GetWorld()));
  }
  return PartnerOf<IAttractionHaptics>(Haptics);
}

// ---- the player ------------------------------------------------------------------------------

CPlayerController* CProductSpecificLevelManager::GetPlayer() const {
  const engine::SceneObject* player = Player.Get();
  return player ? player->GetComponent<CPlayerController>() : nullptr;
}

engine::SceneObject* CProductSpecificLevelManager::PlayerRoot() const {
  engine::SceneObject* player = Player.Get();
  if (!player) return nullptr;
  engine::SceneObject* parent = player->GetParent();
  return parent ? parent : player;
}

glm::vec3 CProductSpecificLevelManager::StackStart() const {
  if (const engine::SceneObject* start = StackStartPos.Get()) return start->GetPosition();
  engine::Log::Error("CProductSpecificLevelManager on \"" + GetSceneObject().GetPath() +
                     "\": field \"StackStartPos\" is not set; the followers line up at the origin");
  return {0, 0, 0};
}

// ---- from creation to play -------------------------------------------------------------------

void CProductSpecificLevelManager::SwitchLevels() {
  if (engine::SceneObject* play = PlayLevel.Get()) play->SetActive(true);
  if (engine::SceneObject* creation = CreationLevel.Get()) creation->SetActive(false);
  // The creator's character is hidden through its parent object; one without a parent stays as it
  // is.
  if (const CPlayerController* shown = CCharacterCreator::PlayerController.Get())
    if (engine::SceneObject* root = shown->GetSceneObject().GetParent()) root->SetActive(false);
  Hide = false;
}

// ---- the finish ------------------------------------------------------------------------------

void CProductSpecificLevelManager::JusStack() {
  // A second finish-line callback, or the Space shortcut after a crossing, ends here. Without this
  // a second LineUp would reset Pos while the first is still using it.
  if (FinishStarted) return;
  FinishStarted = true;
  if (Followers.empty()) {
    SetLevelOutcomeOnce(EEndGameState::Fail);
    if (CPlayerController* player = GetPlayer()) {
      player->SetAnimState(EAnimationState::Fail);
      player->SetEnabled(false);
    }
    return;
  }
  StartRoutine(LineUp());
}

void CProductSpecificLevelManager::LineUpFollower(engine::SceneObject& follower) {
  engine::NavAgent* agent = nullptr;
  // The agent named by the follower component is preferred; the search below is the fallback and
  // includes inactive children.
  if (const CFeromenFollower* feromen = follower.GetComponent<CFeromenFollower>())
    agent = feromen->NavmesAgentController.Get();
  if (!agent) agent = follower.GetComponentInChildren<engine::NavAgent>(true);
  // Switched off before the position is written, since a running agent could move the follower out
  // of its slot.
  if (agent) agent->SetEnabled(false);
  follower.SetPosition(Pos);
  // With the stack start at z = 0, three followers stand at 0, 5 and 10, and Pos is left at 15,
  // the free slot where the player lands.
  Pos.z += kLineUpSpacing;
  // glm takes w first, so this is the identity rotation and the whole row faces the same way.
  follower.SetRotation(glm::quat(1, 0, 0, 0));
  CAIController* character = follower.GetComponent<CAIController>();
  if (!character) character = follower.GetComponentInChildren<CAIController>(true);
  if (character) character->PlayAnimState(EAnimationState::Win);
}

engine::Routine CProductSpecificLevelManager::LineUp() {
  Pos = StackStart();
  if (CPlayerController* player = GetPlayer()) player->DeactivateJoystick();
  // The count is read afresh every step: a bystander reached during the line-up joins the row.
  for (size_t i = 0; i < Followers.size(); ++i) {
    // The entry is looked up by index after each wait because the list may have reallocated
    // meanwhile, which would invalidate an iterator.
    if (engine::SceneObject* follower = Followers[i].Get()) LineUpFollower(*follower);
    // The wait also follows an entry whose object is gone, which costs time but takes no slot. Ten
    // entries need about 2 s.
    co_await engine::Wait(kLineUpStepSec);
  }
  CanPlayerSlide = true;
  // Taken after the last wait, so the glide's progress starts from 0 however long the row took.
  ref_time = static_cast<float>(GetWorld().GetTime().GetTime());
}

void CProductSpecificLevelManager::StartSlide(CPlayerController* player) {
  SlideStarted = true;
  if (player) {
    player->SetAnimState(EAnimationState::Win);
    player->SetEnabled(false);
    if (engine::Component* emitter = player->FeromenSupplier.Get()) emitter->SetEnabled(false);
  }
  // Both ends of the glide are raised by the same height, so the path runs level above the row.
  // Slide takes the height off Pos again before the landing.
  s_pos = StackStart() + glm::vec3(0, kSlideHeight, 0);
  Pos.y += kSlideHeight;
}

void CProductSpecificLevelManager::Slide() {
  // StartSlide must run once per glide, because each run raises Pos by another 10 units.
  if (!SlideStarted) StartSlide(GetPlayer());
  engine::SceneObject* root = PlayerRoot();
  // Elapsed seconds times 0.3: 1 s gives 0.3, and the glide is complete after about 3.33 s.
  const float p = (static_cast<float>(GetWorld().GetTime().GetTime()) - ref_time) * kSlideRate;
  // A long frame can carry p past 1; the clamp keeps the player from overshooting the end slot.
  if (root) root->SetPosition(s_pos + (Pos - s_pos) * std::clamp(p, 0.0f, 1.0f));
  if (p < 1) return;
  Pos.y -= kSlideHeight;
  // A missing player does not hold up the finish: the time still runs out and the level is still
  // won.
  if (root) Land(*root);
  // Ends the calls from OnFrameTick; otherwise each later frame would lower Pos by another 10
  // units.
  CanPlayerSlide = false;
  SetLevelOutcomeOnce(EEndGameState::Win);
}

void CProductSpecificLevelManager::Land(engine::SceneObject& root) {
  root.SetPosition(Pos);
  if (const engine::SceneObject* player = Player.Get())
    if (engine::Animator* animator = player->GetComponentInChildren<engine::Animator>()) {
      // StartSlide has disabled the controller by now, and the flags are written to the animator
      // directly. Win goes off before Idle comes on, so the two are not left set together.
      animator->SetBool("Win", false);
      animator->SetBool("Idle", true);
    }
}

}  // namespace entourage
