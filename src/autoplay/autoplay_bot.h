// The autoplay bot: an input source that plays the game like a person holding the phone. It
// looks at the screen (the HUD's buttons, the props, the character, the bystanders, the
// gates) and answers with touches and keys only; it never calls into the game.
//
// One level, as the bot sees it:
//   Menu    - press play (the play button, or the tap-to-play area);
//   Level   - in creation, tap the props that make the best recipe for the level's
//             bystanders; in play, walk the character with the joystick (or drag, in runner
//             mode) to the bystanders, through the gates and to the finish;
//   Result  - when the result screen shows, note the outcome, then press what the policy
//             asks: next level, the multiplied-coins button, restart or skip, and the
//             special-scene button after the level the policy names;
//   Leaving - wait until the next level is on its way, pressing again if nothing happens.
// Every level has a frame budget, counted from the end of the level before: a level that
// uses it up is noted as a failure and left with the skip shortcut, so a stuck level never
// hangs the run.
//
// The bot draws no random numbers and keeps no clock of its own: the same seed gives the
// same touches.
#pragma once

#include <cstdint>
#include <deque>
#include <glm/vec2.hpp>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/autoplay_report.h"
#include "autoplay/creation_view.h"
#include "autoplay/play_pilot.h"
#include "autoplay/stick_thumb.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace engine {
class VirtualJoystick;
class World;
}  // namespace engine

namespace entourage {

struct SBotPolicy {
  int FrameBudgetPerLevel = 15000;  // 5 minutes of game time at 50 frames a second
  int SpecialAfter = -1;            // after winning this level (1-based), ask for the special scene
  bool MultiplyCoins = false;       // on a win, take the multiplied-coins button when offered
  bool RestartOnFail = false;       // on a fail, restart rather than skip
  int RestartAfter = -1;            // on the result of this level (1-based), press restart
  std::ostream* Trace = nullptr;    // what the bot does, one line per decision, when set
};

enum class EBotPhase { Menu, Level, Result, Leaving };

// What came of looking for a button to press.
enum class EPress { None, Waiting, Pressed };

class CAutoplayBot final : public engine::InputSource {
 public:
  static constexpr int kTapHoldFrames = 2;
  static constexpr int kMenuRetryFrames = 30;
  static constexpr int kPropSettleFrames = 8;
  static constexpr int kMissesBeforeGivingUpProp = 3;
  static constexpr int kLeaveRetryFrames = 90;
  // A button is pressed once it has stayed within this many pixels for this many frames:
  // result cards pop in with a bounce.
  static constexpr float kSettledPixels = 2;
  static constexpr int kSettleFrames = 6;

  CAutoplayBot(engine::World& world, SBotPolicy policy);

  void Sample(std::uint64_t frame, const engine::InputFrame& previous,
              engine::InputFrame& out) override;

  const std::vector<SLevelRecord>& GetLevels() const { return Levels; }
  int GetLevelsPlayed() const { return static_cast<int>(Levels.size()); }
  EBotPhase GetPhase() const { return Phase; }

 private:
  void Think();
  // An ad card on screen: a rewarded video is watched to the end, then closed; an interstitial
  // is closed once its countdown allows. True while a card is up.
  bool StepAd();
  void StepMenu();
  void StepLevel();
  void StepCreation();
  void StepPlay();
  void StepResult();
  void StepLeaving();
  void OnBudgetSpent();

  void SteerStick(const SSteer& steer);
  void SteerRunner(const SSteer& steer);
  void ReleasePointer();
  void Tap(glm::vec2 point);
  void PressWithShift(engine::Key key);
  // Presses the first of `operations` a button offers, once that button has settled.
  EPress PressFirst(std::initializer_list<std::string_view> operations);
  EPress PressWhenSettled(std::string_view what, glm::vec2 point);

  bool IsResultShown() const;
  void RecordLevel(bool timed_out);
  void ResetLevelState();
  double Now() const;
  void Note(const std::string& line) const;

  engine::World& World;
  SBotPolicy Policy;
  EBotPhase Phase = EBotPhase::Menu;
  engine::InputFrame Frame;               // held from one frame to the next
  std::deque<engine::InputFrame> Script;  // frames of a gesture in progress
  std::vector<SLevelRecord> Levels;
  CPlayPilot Pilot;
  SCreationView Creation;

  // The level in progress. Its budget counts from the last record on.
  std::uint64_t CycleFrames = 0;
  bool ResultNoted = false;  // the result on screen is recorded
  bool TimedOut = false;     // left with the skip shortcut
  double StartTime = -1;
  double EndTime = -1;
  engine::ObjectId GameId = 0;
  int Cooldown = 0;
  bool SpecialPressed = false;
  bool MultiplyPressed = false;  // on this result screen
  int LeaveFrames = 0;
  std::string SettlingOn;  // the button being watched until it stops moving
  glm::vec2 SettlingAt{0, 0};
  int SettledFrames = 0;

  // Creation.
  size_t PlacedBeforeTap = 0;
  std::uint64_t TappedProp = 0;
  int Misses = 0;
  std::vector<std::uint64_t> UntappableProps;

  // Play.
  EPilotGoal NotedGoal = EPilotGoal::None;
  engine::ObjectId NotedGoalId = 0;
  bool NotedSlip = false;
  bool NotedNoJoystick = false;
  CStickThumb Thumb;
};

}  // namespace entourage
