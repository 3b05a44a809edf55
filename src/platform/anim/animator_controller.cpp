/*
 * Turns a controller's authored lists into a form that links parameters, states and transitions by
 * index. Work is ordered by dependency: parameters come first, then within each layer the states,
 * the default state and the transitions, because each step looks names up in what earlier steps
 * kept. A bad entry is logged under its authored position and then either dropped or given a
 * substitute value. Indices in the result therefore count kept entries and can differ from
 * authored positions. The result is built on the first request and handed out by reference from
 * then on.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/state_behaviour.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

std::string Index(std::string_view list, size_t i) {
  return std::string(list) + "[" + std::to_string(i) + "]";
}

// A trigger can be tested only for being set, so IfNot is refused for it. The four comparisons
// need a number, Int or Float. The final return covers a mode value outside the enum.
bool ModeFits(EAnimatorConditionMode mode, EAnimatorParameterKind kind) {
  using M = EAnimatorConditionMode;
  using K = EAnimatorParameterKind;
  switch (mode) {
    case M::If:
      return kind == K::Bool || kind == K::Trigger;
    case M::IfNot:
      return kind == K::Bool;
    case M::Greater:
    case M::Less:
    case M::Equals:
    case M::NotEqual:
      return kind == K::Int || kind == K::Float;
  }
  return false;
}

// Checks one controller's lists, reporting each fault with the field it sits in.
class Compiler {
 public:
  // Both references are kept, so the source and the output must outlive this object.
  Compiler(const AnimatorController& source, AnimatorCompiled& out) : Source(source), Out(out) {}

  void Run() {
    for (size_t i = 0; i < Source.Parameters.size(); ++i)
      Parameter(Source.Parameters[i], Index("Parameters", i));
    for (size_t i = 0; i < Source.Layers.size(); ++i) Layer(Source.Layers[i], Index("Layers", i));
  }

 private:
  void Error(const std::string& field, const std::string& message) {
    Log::Error(LoadError{Source.Label(), "", field, message}.Format());
  }

  void Parameter(const AnimatorParameterDef& p, const std::string& field) {
    if (p.Name.empty()) return Error(field + ".Name", "a parameter needs a name; skipped");
    if (Out.FindParameter(p.Name) >= 0)
      return Error(field + ".Name", "parameter \"" + p.Name + "\" is listed twice; skipped");
    // The default is repaired on a copy, which leaves the authored list as written. Of two
    // parameters with one name the first is kept, so a name maps to exactly one index.
    AnimatorParameterDef kept = p;
    if (!std::isfinite(kept.Default)) {
      Error(field + ".Default", "not a finite number; 0 used");
      kept.Default = 0;
    }
    Out.Parameters.push_back(std::move(kept));
  }

  void Layer(const AnimatorLayerDef& def, const std::string& field) {
    AnimatorCompiledLayer layer;
    layer.Name = def.Name;
    layer.Weight = def.Weight;
    // Written as a negated range test so that NaN, which fails every comparison, also lands in the
    // error branch. The length, speed and exit time checks use the same form and add isfinite,
    // because infinity would pass an open-ended range.
    if (!(def.Weight >= 0 && def.Weight <= 1)) {
      Error(field + ".Weight", "expected a weight in 0..1; 1 used");
      layer.Weight = 1;
    }
    for (size_t i = 0; i < def.States.size(); ++i)
      State(layer, def.States[i], field + "." + Index("States", i));
    // Index 0 is the fallback when no default is named or the named one was not kept. A layer with
    // no kept states stays at -1.
    if (!layer.States.empty()) layer.DefaultState = 0;
    if (!def.DefaultState.empty()) {
      int found = Find(layer, def.DefaultState);
      if (found >= 0)
        layer.DefaultState = found;
      else
        Error(field + ".DefaultState",
              "no state \"" + def.DefaultState + "\" in the layer; the first state is used");
    }
    // Runs after all states are in, so a transition may name a state listed later than the one it
    // leaves.
    for (size_t i = 0; i < def.Transitions.size(); ++i)
      Transition(layer, def.Transitions[i], field + "." + Index("Transitions", i));
    Out.Layers.push_back(std::move(layer));
  }

  // Searches the layer still being built, which is not in Out yet, so AnimatorCompiled::FindState
  // cannot serve here.
  static int Find(const AnimatorCompiledLayer& layer, std::string_view name) {
    for (size_t i = 0; i < layer.States.size(); ++i)
      if (layer.States[i].Name == name) return static_cast<int>(i);
    return -1;
  }

  void State(AnimatorCompiledLayer& layer, const AnimatorStateDef& def, const std::string& field) {
    if (def.Name.empty()) return Error(field + ".Name", "a state needs a name; skipped");
    if (def.Name == kAnyState)
      return Error(field + ".Name", "\"Any\" stands for every state; skipped");
    if (Find(layer, def.Name) >= 0)
      return Error(field + ".Name", "state \"" + def.Name + "\" is listed twice; skipped");
    AnimatorCompiledState s;
    s.Name = def.Name;
    s.Loop = def.Loop;
    s.Length = def.Length;
    if (!(def.Length > 0) || !std::isfinite(def.Length)) {
      Error(field + ".Length", "expected a clip length above 0 seconds; 1 used");
      s.Length = 1;
    }
    s.Speed = def.Speed;
    if (!(def.Speed >= 0) || !std::isfinite(def.Speed)) {
      Error(field + ".Speed", "expected a speed of 0 or more; 1 used");
      s.Speed = 1;
    }
    if (!def.SpeedParameter.empty()) {
      int p = Out.FindParameter(def.SpeedParameter);
      // Unlike a condition, a speed parameter must be a Float; an Int is refused. On failure the
      // index stays -1 and the state is still kept.
      if (p >= 0 && Out.Parameters[p].Kind == EAnimatorParameterKind::Float)
        s.SpeedParameter = p;
      else
        Error(field + ".SpeedParameter",
              "no float parameter \"" + def.SpeedParameter + "\"; ignored");
    }
    for (size_t i = 0; i < def.Events.size(); ++i) {
      AnimationEventDef e = def.Events[i];
      const std::string where = field + "." + Index("Events", i);
      if (e.Function.empty()) {
        Error(where + ".Function", "an event needs a function name; skipped");
        continue;
      }
      if (!(e.Time >= 0 && e.Time <= 1)) {
        Error(where + ".Time", "expected a normalised time in 0..1; clamped");
        // An infinite or NaN time becomes 0, while a finite one moves to the nearer end: 1.5
        // becomes 1 and -0.2 becomes 0. NaN must not get through, since it would break the
        // ordering the sort below relies on.
        e.Time = std::isfinite(e.Time) ? std::clamp(e.Time, 0.0f, 1.0f) : 0.0f;
      }
      s.Events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(
        s.Events.begin(), s.Events.end(),
        [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.Time < b.Time; });
    for (size_t i = 0; i < def.Behaviours.size(); ++i) {
      if (StateBehaviourRegistry::Global().Has(def.Behaviours[i]))
        s.Behaviours.push_back(def.Behaviours[i]);
      else
        Error(field + "." + Index("Behaviours", i),
              "unknown state behaviour \"" + def.Behaviours[i] + "\"; skipped");
    }
    layer.States.push_back(std::move(s));
  }

  void Transition(AnimatorCompiledLayer& layer, const AnimatorTransitionDef& def,
                  const std::string& field) {
    AnimatorCompiledTransition t;
    // From keeps its -1 for "Any". A failed lookup also gives -1, so it has to return here, or a
    // misspelt state name would become a transition from every state.
    if (def.From != kAnyState) {
      t.From = Find(layer, def.From);
      if (t.From < 0)
        return Error(field + ".From",
                     "no state \"" + def.From + "\" in the layer; transition skipped");
    }
    t.To = Find(layer, def.To);
    if (t.To < 0)
      return Error(field + ".To", "no state \"" + def.To + "\" in the layer; transition skipped");
    // One bad condition drops the whole transition. Leaving out just that condition would let the
    // transition fire with fewer requirements than were authored.
    for (size_t i = 0; i < def.Conditions.size(); ++i) {
      const AnimatorConditionDef& c = def.Conditions[i];
      const std::string where = field + "." + Index("Conditions", i);
      int p = Out.FindParameter(c.Parameter);
      if (p < 0)
        return Error(where + ".Parameter",
                     "no parameter \"" + c.Parameter + "\"; transition skipped");
      const EAnimatorParameterKind kind = Out.Parameters[p].Kind;
      if (!ModeFits(c.Mode, kind))
        return Error(where + ".Mode", std::string(EnumName(c.Mode)) + " does not apply to the " +
                                          std::string(EnumName(kind)) + " \"" + c.Parameter +
                                          "\"; transition skipped");
      if (!std::isfinite(c.Threshold))
        return Error(where + ".Threshold", "not a finite number; transition skipped");
      t.Conditions.push_back({p, kind, c.Mode, c.Threshold});
    }
    t.HasExitTime = def.HasExitTime;
    t.ExitTime = def.ExitTime;
    if (!(def.ExitTime >= 0) || !std::isfinite(def.ExitTime)) {
      Error(field + ".ExitTime", "expected a normalised time of 0 or more; 1 used");
      t.ExitTime = 1;
    }
    // Tested after the conditions are resolved; either a condition or an exit time is enough to
    // keep the transition.
    if (t.Conditions.empty() && !t.HasExitTime)
      return Error(
          field,
          "a transition without conditions or exit time would be taken every frame; skipped");
    t.CanTransitionToSelf = def.CanTransitionToSelf;
    // Read before the push_back below, so it is the position the transition is about to take. If
    // authored entry 0 was skipped, entry 1 gets index 0. The per-state and "Any" lists hold these
    // indices, and appending keeps them in authored order.
    const int index = static_cast<int>(layer.Transitions.size());
    if (t.From < 0)
      layer.AnyTransitions.push_back(index);
    else
      layer.States[t.From].Transitions.push_back(index);
    layer.Transitions.push_back(std::move(t));
  }

  const AnimatorController& Source;
  AnimatorCompiled& Out;
};

}  // namespace

// Also called while the parameter list is still being filled, where it finds duplicates among the
// entries kept so far.
int AnimatorCompiled::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < Parameters.size(); ++i)
    if (Parameters[i].Name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorCompiled::FindState(int layer, std::string_view name) const {
  // A layer out of range gives -1, the same answer as an unknown state name.
  if (layer < 0 || layer >= static_cast<int>(Layers.size())) return -1;
  const auto& states = Layers[layer].States;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].Name == name) return static_cast<int>(i);
  return -1;
}

// The reference points into this controller, so it must not be used after the controller is gone.
const AnimatorCompiled& AnimatorController::GetCompiled() {
  if (!IsCompiled) Compile();
  return Compiled;
}

void AnimatorController::Compile() {
  // Nothing in this class sets the flag back, so list edits made after this point do not reach the
  // compiled form.
  IsCompiled = true;
  Compiled = {};
  Compiler(*this, Compiled).Run();
}

std::string AnimatorController::Label() const {
  if (!GetAssetName().empty()) return "assets/" + GetAssetName() + ".json";
  return "controller \"" + GetName() + "\"";
}

bool AnimatorController::FirstReport(std::string_view key) {
  // The set's transparent comparator lets the lookup use the string_view directly; a std::string
  // is built only for a key not seen before.
  if (Reported.find(key) != Reported.end()) return false;
  Reported.emplace(key);
  return true;
}

}  // namespace engine
