// An animator controller: a state machine driven by named parameters, authored as data
// (content/assets/<name>.json, "type": "AnimatorController") and shared by every animator
// that names it.
//
//   {"type": "AnimatorController",
//    "Parameters": [{"Name": "Walk", "Kind": "Bool"}, {"Name": "Gender", "Kind": "Int", "Default":
//    1}], "Layers": [{"Name": "Base", "DefaultState": "Idle",
//      "States": [{"Name": "Idle", "Length": 2, "Loop": true},
//                 {"Name": "Fail", "Length": 1.2, "Events": [{"Time": 1, "Function": "Relay"}],
//                  "Behaviours": ["CFallState"]}],
//      "Transitions": [{"From": "Any", "To": "Fail", "Conditions": [{"Parameter": "Fail", "Mode":
//      "If"}]},
//                      {"From": "Fail", "To": "Idle", "HasExitTime": true, "ExitTime": 1}]}]}
//
// The authored lists are checked once, at first use: a bad entry is logged with the file
// and the field and left out (or given its default), and the rest of the controller plays.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"  // ENGINE_TYPE
#include "platform/engine/content.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"

namespace engine {

ENGINE_ENUM(EAnimatorParameterKind, Int, Float, Bool, Trigger)
ENGINE_ENUM(EAnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorParameterDef {
  static constexpr std::string_view kTypeName = "AnimatorParameter";
  std::string Name;
  EAnimatorParameterKind Kind = EAnimatorParameterKind::Float;
  float Default = 0;  // bools and triggers: set when not 0
  void Describe(Fields& f) {
    f("Name", Name);
    f("Kind", Kind);
    f("Default", Default);
  }
};

struct AnimationEventDef {
  static constexpr std::string_view kTypeName = "AnimationEvent";
  float Time = 0;  // normalised, 0..1 of one pass of the clip
  std::string Function;
  void Describe(Fields& f) {
    f("Time", Time);
    f("Function", Function);
  }
};

struct AnimatorStateDef {
  static constexpr std::string_view kTypeName = "AnimatorState";
  std::string Name;
  float Length = 1;  // seconds of one pass of the clip
  bool Loop = false;
  float Speed = 1;
  std::string SpeedParameter;  // a float parameter multiplying Speed, or empty
  std::vector<AnimationEventDef> Events;
  std::vector<std::string> Behaviours;  // state behaviour type names
  void Describe(Fields& f) {
    f("Name", Name);
    f("Length", Length);
    f("Loop", Loop);
    f("Speed", Speed);
    f("SpeedParameter", SpeedParameter);
    f("Events", Events);
    f("Behaviours", Behaviours);
  }
};

struct AnimatorConditionDef {
  static constexpr std::string_view kTypeName = "AnimatorCondition";
  std::string Parameter;
  EAnimatorConditionMode Mode = EAnimatorConditionMode::If;
  float Threshold = 0;
  void Describe(Fields& f) {
    f("Parameter", Parameter);
    f("Mode", Mode);
    f("Threshold", Threshold);
  }
};

struct AnimatorTransitionDef {
  static constexpr std::string_view kTypeName = "AnimatorTransition";
  std::string From;  // a state of the layer, or "Any"
  std::string To;
  std::vector<AnimatorConditionDef> Conditions;  // all must hold
  bool HasExitTime = false;
  float ExitTime = 1;                // normalised; a looping clip offers it once per pass
  float Duration = 0;                // blending is not modelled: the switch is immediate
  bool CanTransitionToSelf = false;  // for "Any": whether it may restart the current state
  void Describe(Fields& f) {
    f("From", From);
    f("To", To);
    f("Conditions", Conditions);
    f("HasExitTime", HasExitTime);
    f("ExitTime", ExitTime);
    f("Duration", Duration);
    f("CanTransitionToSelf", CanTransitionToSelf);
  }
};

struct AnimatorLayerDef {
  static constexpr std::string_view kTypeName = "AnimatorLayer";
  std::string Name;
  float Weight = 1;
  std::string DefaultState;  // empty: the first state
  std::vector<AnimatorStateDef> States;
  std::vector<AnimatorTransitionDef> Transitions;  // evaluated "Any" first, then in list order
  void Describe(Fields& f) {
    f("Name", Name);
    f("Weight", Weight);
    f("DefaultState", DefaultState);
    f("States", States);
    f("Transitions", Transitions);
  }
};

inline constexpr std::string_view kAnyState = "Any";

// The checked form every animator plays from: names resolved to indices.
struct AnimatorCompiledCondition {
  int Parameter = -1;
  EAnimatorParameterKind Kind = EAnimatorParameterKind::Float;
  EAnimatorConditionMode Mode = EAnimatorConditionMode::If;
  float Threshold = 0;
};

struct AnimatorCompiledTransition {
  int From = -1;  // -1: any state
  int To = -1;
  std::vector<AnimatorCompiledCondition> Conditions;
  bool HasExitTime = false;
  float ExitTime = 1;
  bool CanTransitionToSelf = false;
};

struct AnimatorCompiledState {
  std::string Name;
  float Length = 1;
  bool Loop = false;
  float Speed = 1;
  int SpeedParameter = -1;
  std::vector<AnimationEventDef> Events;  // by time
  std::vector<std::string> Behaviours;    // registered types only
  std::vector<int> Transitions;           // from this state, in authored order
};

struct AnimatorCompiledLayer {
  std::string Name;
  float Weight = 1;
  int DefaultState = -1;  // -1: the layer has no states
  std::vector<AnimatorCompiledState> States;
  std::vector<AnimatorCompiledTransition> Transitions;
  std::vector<int> AnyTransitions;
};

struct AnimatorCompiled {
  std::vector<AnimatorParameterDef> Parameters;
  std::vector<AnimatorCompiledLayer> Layers;

  int FindParameter(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;
};

class AnimatorController : public DataAsset {
  ENGINE_TYPE(AnimatorController)
 public:
  std::vector<AnimatorParameterDef> Parameters;
  std::vector<AnimatorLayerDef> Layers;
  void Describe(Fields& f) override {
    f("Parameters", Parameters);
    f("Layers", Layers);
  }

  // Checked on first call, logging what is wrong; edit the lists before any animator plays.
  const AnimatorCompiled& GetCompiled();
  // "assets/<name>.json", or the object's name for a controller built in code.
  std::string Label() const;
  // True the first time `key` is reported for this controller, so a bad name written every
  // frame by every character logs one line.
  bool FirstReport(std::string_view key);

 private:
  void Compile();
  bool IsCompiled = false;
  AnimatorCompiled Compiled;
  std::set<std::string, std::less<>> Reported;
};

}  // namespace engine
