// A widget's one clip, played from its start on request: the praise popup's pop, the coin
// counter's pulse when a popup lands, the win panel's entrance. A clip is a short timeline of
// CUIAnimations operations on the player's object ("ScaleZeroOneElastic" at 0 s,
// "GroupAlphaFromToLinear" with [1, 0, 2] at 1 s), so it is authored in data like the rest of
// the widget; the operations and their arguments are checked when the content loads. Playing again
// stops what runs (no finished callbacks for it) and starts over.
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
#include "platform/engine/op_value.h"
#include "platform/ui/ui_binding.h"

namespace engine {
struct Operation;
}

namespace entourage {

class CUIAnimations;

// One step of a clip: an operation of the CUIAnimations, AtSec seconds after the start.
struct CUIClipStep {
  static constexpr std::string_view kTypeName = "CUIClipStep";
  float AtSec = 0;
  std::string Operation;  // an operation of CUIAnimations
  std::vector<engine::OpValue> Arguments{};

  // Run time: the operation found and its converted arguments.
  const engine::Operation* Bound = nullptr;
  std::vector<engine::OpValue> BoundValues{};

  void Describe(engine::Fields& f);
  // Finds the operation in the table of `type_name`. Empty on success, else why not.
  std::string Bind(std::string_view type_name);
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
  static void Operations(engine::OpTable& ops);

  // Stops the clip, then plays it from its start.
  void Play();
  void Stop();
  bool IsPlaying() const { return Playing; }
  // Starts asked for, played or not (tests and tools read it).
  int GetPlayCount() const { return PlayCount; }

 private:
  void RunDueSteps();
  std::string BindSteps();
  bool AnyChannelRunning() const;

  CTickTock Clock;
  size_t NextStep = 0;
  bool Playing = false;
  bool ReportedMissing = false;
  int PlayCount = 0;
};

}  // namespace entourage
