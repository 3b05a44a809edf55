/*
 * Takes each frame's delta off TimeLimitInSeconds and rebuilds the shown line from what is left.
 * The reasons to stop are tested before the subtraction: an ended game skips the tick, a passed
 * finish line clears CanCount, and a limit at or below kFailAtSeconds asks for the Fail outcome.
 */
#include "gameplay/time_counter.h"

#include <charconv>
#include <cmath>

#include "app/game_manager_base.h"
#include "gameplay/finish_line.h"
#include "gameplay/level_outcome.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"

namespace entourage {
namespace {

void AppendInt(std::string& out, int value) {
  // An int of 32 bits needs at most 11 characters with its sign, so the buffer cannot run out.
  char buffer[16];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

void CTimeCounter::Describe(engine::Fields& f) {
  f("TimeIndicatorText", TimeIndicatorText);
  f("TimeLimitInSeconds", TimeLimitInSeconds);
  f("Prefix", Prefix);
  f("Possix", Possix);
  f("Middix", Middix);
  f("CanCount", CanCount);
}

// Overrides whatever value the field was given at design time.
void CTimeCounter::OnFirstFrame() { CanCount = true; }

void CTimeCounter::OnFrameTick() {
  if (!CanCount) return;
  const CGameManagerBase* manager = CGameManagerBase::Instance.Get();
  if (manager && manager->GetIsGameEnded()) return;
  if (const CFinishLine* finish = CFinishLine::Instance.Get(); finish && finish->WasPassed()) {
    CanCount = false;
    return;
  }
  if (TimeLimitInSeconds <= kFailAtSeconds) {
    SetLevelOutcomeOnce(EEndGameState::Fail);
    return;
  }
  TimeLimitInSeconds -= static_cast<float>(GetWorld().GetTime().GetDeltaTime());

  // Whole minutes and seconds, truncated; the limit is above 0 here.
  const int minutes = static_cast<int>(std::floor(TimeLimitInSeconds / 60.0f));
  // With 125.7 s left, minutes is 2 and seconds is 5, which reads "Remaining 02:05 Sec." with the
  // default Possix.
  const int seconds = static_cast<int>(std::floor(std::fmod(TimeLimitInSeconds, 60.0f)));
  Prefix = minutes < 10 ? "Remaining 0" : "Remaining ";
  Middix = seconds < 10 ? ":0" : ":";
  Line.clear();
  Line += Prefix;
  AppendInt(Line, minutes);
  Line += Middix;
  AppendInt(Line, seconds);
  Line += Possix;
  if (engine::Text* text = TimeIndicatorText.Get()) text->SetText(Line);
}

}  // namespace entourage
