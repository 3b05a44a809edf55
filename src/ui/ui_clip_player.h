// A widget's one clip, played from its start on request: the praise popup's pop, the coin
// counter's pulse when a popup lands, the win panel's entrance. A clip is a short timeline of
// CUIAnimations operations on the player's object ("ScaleZeroOneElastic" at 0 s,
// "GroupAlphaFromToLinear(1, 0, 2)" at 1 s), so it is authored in data like the rest of the
// widget. Playing again stops what runs (no finished callbacks for it) and starts over.
//
// The clip ends once every step has started and no channel of the animations still runs;
// then OnClipFinished is called (a design-time list, like a button's). A clip started while
// its object is inactive does not play, and deactivating the object stops it unfinished.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_binding.h"

namespace entourage {

class CUIAnimations;

// One step of a clip: an operation of the CUIAnimations, AtSec seconds after the start.
struct CUIClipStep {
  static constexpr std::string_view kTypeName = "CUIClipStep";
  float AtSec = 0;
  std::string Operation;  // as CUIAnimations::Invoke reads it
  void Describe(engine::Fields& f);
};

class CUIClipPlayer : public engine::Component {
  ENGINE_TYPE(CUIClipPlayer)
 public:
  std::vector<CUIClipStep> Steps;  // in time order
  bool PlayOnActivate = false;
  std::vector<engine::UiBinding> OnClipFinished;
  // The animations the steps drive; when unset, the ones on this object at creation.
  engine::Ref<CUIAnimations> Animations;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrameTick() override;
  // "Play" and "Stop", for design-time bindings (a clip end that starts another clip).
  bool Invoke(std::string_view operation) override;

  // Stops the clip, then plays it from its start.
  void Play();
  void Stop();
  bool IsPlaying() const { return Playing; }
  // Starts asked for, played or not (tests and tools read it).
  int GetPlayCount() const { return PlayCount; }

 private:
  void RunDueSteps();
  bool AnyChannelRunning() const;

  CTickTock Clock;
  size_t NextStep = 0;
  bool Playing = false;
  bool ReportedMissing = false;
  int PlayCount = 0;
};

}  // namespace entourage
