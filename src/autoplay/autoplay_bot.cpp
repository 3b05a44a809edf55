/*
 * Turns what is on screen into one input frame per Sample call. Frames queued in Script are played
 * out before a new decision; when the queue is empty, Think checks the frame budget, then an ad
 * card, then runs the step of the current phase. Steps act by queueing a gesture or by changing
 * Frame, which is repeated until something replaces it. GameId holds the id of the game manager
 * being played and tells its scene from the next one. Cooldown and LeaveFrames stand still while a
 * gesture or an ad is handled, so they count steps rather than frames.
 */
#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/user_persistent_data.h"
#include "autoplay/scene_lists.h"
#include "autoplay/ui_finder.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/operations.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/virtual_joystick.h"
#include "services/ads/local_ads_provider.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {

namespace {

// The HUD's buttons are found by what they call: the names come from the application's
// operations table, so a renamed operation moves the bot with it.
std::string_view PlayOp() { return engine::OperationName(&CAppBase::StartPlay); }
std::string_view NextOp() { return engine::OperationName(&CAppBase::OnNextLevelClicked); }
std::string_view MultiplyOp() {
  return engine::OperationName(&CAppBase::OnNextLevelWithWithMultipliedCoinClicked);
}
std::string_view RestartOp() { return engine::OperationName(&CAppBase::OnRestartClicked); }
std::string_view SkipOp() { return engine::OperationName(&CAppBase::PassLevel); }
std::string_view SpecialOp() {
  return engine::OperationName(&CAppBase::SetSpecialSceneLoadRequest);
}
std::string_view CloseAdOp() { return engine::OperationName(&CLocalAdsProvider::CloseAd); }

// Where the thumb goes down for the joystick, as a share of the screen: low and central, so a
// full push in any direction stays on the screen.
constexpr glm::vec2 kStickHome{0.5f, 0.3f};
// In runner mode the drag starts here and is begun again before it leaves the screen.
constexpr glm::vec2 kDragHome{0.5f, 0.3f};
// Share of the screen width at either side that the drag may not enter: on 1000 pixels, x stays
// within 50 to 950.
constexpr float kDragEdge = 0.05f;
constexpr float kRunnerForward = CPlayerController::kRestrictedForward;
constexpr float kRunnerMaxSideways = CPlayerController::kMaxLateralInput;

std::string Text(glm::vec2 p) {
  return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
         std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

const char* GoalName(EPilotGoal goal) {
  switch (goal) {
    case EPilotGoal::None:
      return "nothing";
    case EPilotGoal::Bystander:
      return "a bystander";
    case EPilotGoal::Finish:
      return "the finish";
    case EPilotGoal::Gate:
      return "a gate";
  }
  return "?";
}

glm::vec2 ScreenSize() {
  const engine::Screen& screen = engine::Screen::Get();
  return {static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())};
}

const CPlayerController* CurrentPlayer() {
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  return level ? level->GetPlayer() : nullptr;
}

// The player's own joystick goes first; the game manager's is the fallback, also when there is no
// player. Null when neither has one.
const engine::VirtualJoystick* JoystickOf(const CPlayerController* player) {
  if (player)
    if (const engine::VirtualJoystick* joystick = player->PlayerJoystick.Get()) return joystick;
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  return game ? game->Joystick.Get() : nullptr;
}

}  // namespace

CAutoplayBot::CAutoplayBot(engine::World& world, SBotPolicy policy)
    : World(world), Policy(policy) {}

double CAutoplayBot::Now() const { return World.GetTime().GetTime(); }

void CAutoplayBot::Note(const std::string& line) const {
  if (Policy.Trace)
    *Policy.Trace << "bot " << World.GetTime().GetFrameCount() << ": " << line << '\n';
}

void CAutoplayBot::Sample(std::uint64_t, const engine::InputFrame&, engine::InputFrame& out) {
  ++CycleFrames;
  if (Script.empty()) Think();
  // Asked again after Think, so a gesture it has just queued starts in this same call. Its last
  // frame stays in Frame afterwards, which leaves the pointer up after a tap.
  if (!Script.empty()) {
    Frame = Script.front();
    Script.pop_front();
  }
  out = Frame;
}

void CAutoplayBot::Think() {
  // Tested ahead of ads and phases, so a card that never closes cannot hold up the run.
  if (static_cast<int>(CycleFrames) > Policy.FrameBudgetPerLevel) {
    OnBudgetSpent();
    return;
  }
  if (StepAd()) return;
  switch (Phase) {
    case EBotPhase::Menu:
      StepMenu();
      break;
    case EBotPhase::Level:
      StepLevel();
      break;
    case EBotPhase::Result:
      StepResult();
      break;
    case EBotPhase::Leaving:
      StepLeaving();
      break;
  }
}

bool CAutoplayBot::StepAd() {
  const CLocalAdsProvider* ads = SceneComponent<CLocalAdsProvider>(World);
  if (!ads || !ads->IsFullScreenAdShown()) return false;
  // The release takes a frame of its own. A tap queued at once would follow a held pointer with
  // more held frames, and no new press would be seen.
  if (Frame.PointerDown) {
    ReleasePointer();
    return true;
  }
  const engine::LocalAdNetwork& network = ads->GetNetwork();
  // Returning true without a tap holds back the phase steps until the reward is earned.
  if (network.GetShownFullScreen() == engine::EAdKind::Rewarded && !network.IsRewardEarned())
    return true;
  const std::optional<glm::vec2> close = FindButton(World, CloseAdOp());
  if (!close) return true;
  Note(std::string("close the ") + std::string(engine::EnumName(*network.GetShownFullScreen())) +
       " ad");
  Tap(*close);
  return true;
}

// ---- gestures --------------------------------------------------------------------------------

void CAutoplayBot::ReleasePointer() { Thumb.Lift(Frame); }

// Queues two frames with the pointer down and one with it up at the same point, so the next
// decision comes three samples later.
void CAutoplayBot::Tap(glm::vec2 point) {
  Note("tap " + Text(point));
  engine::InputFrame down;
  down.PointerDown = true;
  down.PointerPosition = point;
  for (int i = 0; i < kTapHoldFrames; ++i) Script.push_back(down);
  engine::InputFrame up = down;
  up.PointerDown = false;
  Script.push_back(up);
  Thumb.Lift(Frame);
}

// Shift goes down one frame ahead of the key, so it is already held when the key counts as
// pressed; the last frame lets go of both. The pointer position is carried along so that the keys
// do not move it.
void CAutoplayBot::PressWithShift(engine::Key key) {
  Note("press Left Shift + " + std::string(engine::KeyName(key)));
  engine::InputFrame shift;
  shift.PointerPosition = Frame.PointerPosition;
  shift.Held.set(static_cast<size_t>(engine::Key::LeftShift));
  Script.push_back(shift);
  engine::InputFrame chord = shift;
  chord.Held.set(static_cast<size_t>(key));
  Script.push_back(chord);
  engine::InputFrame none;
  none.PointerPosition = Frame.PointerPosition;
  Script.push_back(none);
  Thumb.Lift(Frame);
}

// The list is in order of preference: while the first button found is settling, the later ones are
// not tried. When none is found the watched button is forgotten and has to settle anew if it
// returns.
EPress CAutoplayBot::PressFirst(std::initializer_list<std::string_view> operations) {
  for (std::string_view operation : operations)
    if (const std::optional<glm::vec2> button = FindButton(World, operation))
      return PressWhenSettled(operation, *button);
  SettlingOn.clear();
  return EPress::None;
}

// A new target or a move of more than 2 pixels sets the count to 0. The tap therefore comes at the
// seventh sighting in a row: the first counts 0, the seventh 6.
EPress CAutoplayBot::PressWhenSettled(std::string_view what, glm::vec2 point) {
  if (what == SettlingOn && glm::distance(point, SettlingAt) <= kSettledPixels) {
    ++SettledFrames;
  } else {
    SettlingOn.assign(what);
    SettledFrames = 0;
  }
  // Each sighting is compared with the one before it, not with the first.
  SettlingAt = point;
  if (SettledFrames < kSettleFrames) return EPress::Waiting;
  SettlingOn.clear();
  Tap(point);
  return EPress::Pressed;
}

// ---- the level cycle -------------------------------------------------------------------------

void CAutoplayBot::ResetLevelState() {
  // CycleFrames is left alone here. RecordLevel zeroes it, so the time spent leaving and in the
  // menu counts against the next level's budget.
  ResultNoted = false;
  TimedOut = false;
  StartTime = -1;
  EndTime = -1;
  SpecialPressed = false;
  MultiplyPressed = false;
  Misses = 0;
  TappedProp = 0;
  UntappableProps.clear();
  Pilot.Reset();
  NotedGoal = EPilotGoal::None;
  NotedGoalId = 0;
  NotedSlip = false;
}

void CAutoplayBot::RecordLevel(bool timed_out) {
  SLevelRecord record;
  // Read before the record is added, so the first level is number 1, as SpecialAfter and
  // RestartAfter expect.
  record.Number = GetLevelsPlayed() + 1;
  record.Scene = World.GetActiveSceneName();
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  record.Won = !timed_out && game && game->GetIsLevelWin();
  record.TimedOut = timed_out;
  // Without a noted end the level is measured up to now. A level that never started gives 0; a
  // start at 12 and an end at 40 give 28 seconds.
  const double end = EndTime >= 0 ? EndTime : Now();
  record.Seconds = StartTime >= 0 ? std::max(0.0, end - StartTime) : 0.0;
  if (const CProductSpecificLevelManager* level =
          CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get())
    record.Followers = level->GetFollowerCount();
  if (const CUserPersistentData* user = CUserPersistentData::Instance.Get())
    record.Coins = user->GetTotalCoins();
  Levels.push_back(record);
  Note(FormatLevelLine(record));
  // The next level's budget starts now.
  CycleFrames = 0;
}

void CAutoplayBot::OnBudgetSpent() {
  ReleasePointer();
  // The order matters: the record needs the start and end times that the reset clears, and
  // TimedOut must be set after the reset, which clears it too.
  RecordLevel(true);
  ResetLevelState();
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  // Taken again because the budget can run out in the menu, before StepMenu has stored an id for
  // StepLeaving to compare.
  GameId = game ? game->GetId() : 0;
  TimedOut = true;
  // The development shortcut a tester uses on a stuck level: skip it.
  PressWithShift(engine::Key::S);
  Phase = EBotPhase::Leaving;
  LeaveFrames = 0;
}

// ---- menu ------------------------------------------------------------------------------------

void CAutoplayBot::StepMenu() {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  // Looked at before the cooldown, so a level that starts during the wait for another tap is
  // noticed at once.
  if (game && game->GetIsGameRunning() && !game->GetIsGameEnded()) {
    Phase = EBotPhase::Level;
    Note("the level runs");
    GameId = game->GetId();
    StartTime = Now();
    Cooldown = 0;
    return;
  }
  if (Cooldown > 0) {
    --Cooldown;
    return;
  }
  // A player taps anywhere on the menu; the play button is the cue, taken where the menu
  // has no tap-to-play area.
  EPress press = EPress::None;
  if (const std::optional<glm::vec2> area = FindTapToPlay(World))
    press = PressWhenSettled("tap to play", *area);
  else
    press = PressFirst({PlayOp()});
  if (press == EPress::Pressed) Cooldown = kMenuRetryFrames;
}

// ---- in the level ----------------------------------------------------------------------------

void CAutoplayBot::StepLevel() {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  // The id is compared too, because after a reload Instance can be set and yet be another scene's
  // manager.
  if (!game || game->GetId() != GameId) {
    // The scene went away under the level (a shortcut, a reload): start looking again.
    ReleasePointer();
    Phase = EBotPhase::Menu;
    return;
  }
  if (game->GetIsGameEnded()) {
    // Taken when the game ends, so the wait for the result screen does not count as playing time.
    EndTime = Now();
    ReleasePointer();
    // Nothing is walked to any more: the map goes now, not after the next level has loaded.
    Pilot.Reset();
    Note(std::string("the level ended: ") + (game->GetIsLevelWin() ? "Win" : "Fail"));
    Phase = EBotPhase::Result;
    Cooldown = 0;
    return;
  }
  if (Cooldown > 0) {
    --Cooldown;
    return;
  }
  ReadCreation(World, Creation);
  if (Creation.Waiting) {
    StepCreation();
    return;
  }
  StepPlay();
}

void CAutoplayBot::StepCreation() {
  ReleasePointer();
  // Did the last tap land? Its prop moves into a slot and the station holds one more item.
  if (TappedProp != 0) {
    // An unchanged count is a miss. Misses in a row add up, and the third puts the prop tapped
    // last on the untappable list.
    if (Creation.Placed.size() > PlacedBeforeTap) {
      Misses = 0;
    } else if (++Misses >= kMissesBeforeGivingUpProp) {
      UntappableProps.push_back(TappedProp);
      Misses = 0;
    }
    TappedProp = 0;
  }
  // Runs backwards so that an erase does not shift entries still to be checked. Props and
  // PressPoints share their indices and must lose the same one.
  for (size_t i = Creation.Props.size(); i-- > 0;)
    if (std::find(UntappableProps.begin(), UntappableProps.end(), Creation.Props[i].Id) !=
        UntappableProps.end()) {
      Creation.Props.erase(Creation.Props.begin() + static_cast<std::ptrdiff_t>(i));
      Creation.PressPoints.erase(Creation.PressPoints.begin() + static_cast<std::ptrdiff_t>(i));
    }
  const std::optional<STapPlan> plan =
      PlanTaps(Creation.Props, Creation.Placed, Creation.SlotCount, Creation.Recipes,
               Creation.Bystanders, Creation.Emitter);
  // Nothing the props can make: wait; the level's budget ends it.
  if (!plan || plan->Taps.empty()) return;
  // Only the first tap is taken; the plan is made again from a fresh view after each one, so a
  // miss or a changed scene is allowed for. The index is into Props as filtered above.
  const size_t index = static_cast<size_t>(plan->Taps.front());
  Note("recipe " + (plan->Recipe ? plan->Recipe->GetAssetName() : std::string("?")) + " attracts " +
       std::to_string(plan->Attracted) + "; next item " +
       std::string(engine::EnumName(Creation.Props[index].Item)));
  PlacedBeforeTap = Creation.Placed.size();
  TappedProp = Creation.Props[index].Id;
  Tap(Creation.PressPoints[index]);
  // Gives the prop time to reach its slot; a check made too early would count as a miss.
  Cooldown = kPropSettleFrames;
}

void CAutoplayBot::StepPlay() {
  const SSteer steer = Pilot.Update(World);
  // The id is compared as well, so going from one bystander to another is noted, while an
  // unchanged target adds no line.
  if (Pilot.GetGoal() != NotedGoal || Pilot.GetGoalId() != NotedGoalId) {
    NotedGoal = Pilot.GetGoal();
    NotedGoalId = Pilot.GetGoalId();
    Note(std::string("walk to ") + GoalName(NotedGoal) + " from " + Text(Pilot.GetView().Player) +
         ", " + std::to_string(Pilot.GetView().Followers) + " following");
  }
  if (Pilot.GetView().Slipped != NotedSlip) {
    // Stored in both directions: recovering arms the note for the next slip.
    NotedSlip = Pilot.GetView().Slipped;
    if (NotedSlip) Note("the character slipped at " + Text(Pilot.GetView().Player));
  }
  if (Pilot.GetView().FreeJoystick)
    SteerStick(steer);
  else
    SteerRunner(steer);
}

void CAutoplayBot::SteerStick(const SSteer& steer) {
  const engine::VirtualJoystick* joystick = JoystickOf(CurrentPlayer());
  // Noted once per stretch without a joystick; the flag clears when one appears or no move is
  // wanted.
  if (steer.Move && !joystick && !NotedNoJoystick) Note("there is no joystick to walk with");
  NotedNoJoystick = steer.Move && !joystick;
  if (!steer.Move || !joystick) {
    ReleasePointer();
    return;
  }
  switch (Thumb.Push(World, *joystick, ScreenSize() * kStickHome, steer.Direction, Frame)) {
    case EThumb::NotTaken:
      Note("the joystick did not take the thumb at " + Text(Thumb.GetOrigin()));
      break;
    case EThumb::NoRoom:
      Note("no free place for the thumb on the joystick");
      break;
    default:
      break;
  }
}

void CAutoplayBot::SteerRunner(const SSteer& steer) {
  const CPlayerController* player = CurrentPlayer();
  // DragDistanceToPixel is a divisor below, so zero or less lets the pointer go instead.
  if (!player || !steer.Move || player->DragDistanceToPixel <= 0) {
    ReleasePointer();
    return;
  }
  const glm::vec2 size = ScreenSize();
  // This frame only puts the pointer down; the drag is the change of position in the frames after
  // it.
  if (!Frame.PointerDown) {
    Frame.PointerDown = true;
    Frame.PointerPosition = size * kDragHome;
    return;
  }
  // The character advances by itself; the drag only sets how fast it goes sideways.
  const float ahead = std::max(steer.Direction.y, 0.3f);
  // Keeps the wanted angle at a fixed forward speed: direction (0.6, 0.8) gives 0.75 times
  // kRunnerForward. The floor of 0.3 prevents a division by zero when the target is straight to
  // the side, and the clamp limits what then comes out, 3.33 times for (1, 0).
  const float sideways = std::clamp(steer.Direction.x / ahead * kRunnerForward, -kRunnerMaxSideways,
                                    kRunnerMaxSideways);
  // Turns the input into pixels: 0.5 at a factor of 0.01 moves the pointer by 50.
  const float x = Frame.PointerPosition.x + sideways / player->DragDistanceToPixel;
  if (x < size.x * kDragEdge || x > size.x * (1 - kDragEdge)) {
    ReleasePointer();  // the drag begins again from the middle next frame
    return;
  }
  Frame.PointerPosition.x = x;
}

// ---- result ----------------------------------------------------------------------------------

bool CAutoplayBot::IsResultShown() const {
  if (const CGameplayUIBase* ui = CGameplayUIBase::Instance.Get())
    for (const engine::Ref<engine::SceneObject>& panel :
         {ui->PanalGameEndWithSuccess, ui->PanalGameEndWithFail})
      if (panel && panel->IsActiveInHierarchy()) return true;
  const CAppBase* app = CAppBase::Instance.Get();
  // With no end panel active, the app's Wait state also counts as a result screen.
  return app && app->GetAppState() == EAppState::Wait;
}

void CAutoplayBot::StepResult() {
  if (Cooldown > 0) {
    --Cooldown;
    return;
  }
  if (!IsResultShown()) return;
  // StepLeaving may come back here to press again; the flag keeps the level from being recorded
  // twice. From here on Levels has at least one record, so back() is valid.
  if (!ResultNoted) {
    RecordLevel(false);
    ResultNoted = true;
  }
  const bool won = !Levels.empty() && Levels.back().Won;
  EPress press = EPress::None;
  if (won && Policy.SpecialAfter == Levels.back().Number && !SpecialPressed) {
    // The special button may move on by itself; if it does not, the next press is the next level.
    press = PressFirst({SpecialOp()});
    if (press == EPress::Waiting) return;
    // Set even when no special button was found, so it is looked for once; press is then still
    // None and the choices below follow in the same call.
    SpecialPressed = true;
  }
  // A replayed level gets the next number, so it does not match again.
  if (press == EPress::None && Policy.RestartAfter == Levels.back().Number) {
    // A win screen offers no restart button; the development shortcut calls the same restart.
    PressWithShift(engine::Key::R);
    press = EPress::Pressed;
  }
  if (press == EPress::None) {
    if (won && Policy.MultiplyCoins && !MultiplyPressed) {
      press = PressFirst({MultiplyOp(), NextOp(), RestartOp(), SkipOp()});
      // When the video does not come, the plain next-level button moves on.
      if (press == EPress::Pressed) MultiplyPressed = true;
    } else if (won) {
      press = PressFirst({NextOp(), MultiplyOp(), RestartOp(), SkipOp()});
    } else if (!won)
      press = Policy.RestartOnFail ? PressFirst({RestartOp(), SkipOp(), NextOp()})
                                   : PressFirst({SkipOp(), RestartOp(), NextOp()});
  }
  // None and Waiting both stay in this phase, and the buttons are looked for again at the next
  // step.
  if (press != EPress::Pressed) return;
  Phase = EBotPhase::Leaving;
  LeaveFrames = 0;
}

void CAutoplayBot::StepLeaving() {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  // A missing manager counts as a new scene, and this test comes first so that the one below reads
  // game only when it is not null.
  const bool new_scene = !game || game->GetId() != GameId;
  // After a skip the old game may still look unended; only another scene tells it is over.
  const bool moved_on = new_scene || (!TimedOut && !game->GetIsGameEnded());
  if (moved_on) {
    ResetLevelState();
    Phase = EBotPhase::Menu;
    Cooldown = 0;
    return;
  }
  // After 90 steps without progress, a timed-out level goes back to the menu and any other returns
  // to its result screen.
  if (++LeaveFrames < kLeaveRetryFrames) return;
  LeaveFrames = 0;
  if (TimedOut) {
    // The shortcut did nothing: look for a way on from the menu again.
    ResetLevelState();
    Phase = EBotPhase::Menu;
    return;
  }
  Phase = EBotPhase::Result;  // press again; the level is noted already
}

}  // namespace entourage
