/*
 * Runs a layered state machine over animation clips. Each pass the anim service calls Evaluate,
 * which for each layer moves the clip time on, fires the events passed, tries the transitions and
 * runs the update hooks. Parameter and state calls enter through EnsureBound, which wakes a
 * sleeping animator and binds a changed controller first. Events and hooks may call Play in the
 * middle of a pass; a layer's Serial goes up with each state change, so the code further up the
 * stack can tell that its state was replaced. Quiet, Sleep, CatchUp and Wake let the service skip
 * idle animators and make up their clip times later.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/anim/anim_service.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

// A very short clip on a long frame delivers at most this many passes of events at once.
constexpr long kMaxPassesPerEvaluation = 64;
// A behaviour that plays a state on entering one can recurse; past this depth Play refuses.
constexpr int kMaxPlayDepth = 8;

// NaN and infinities give 0. INT_MAX as a float rounds up to 2147483648, hence the >=: converting
// a float outside the int range is undefined. Fractions are cut toward zero, so 2.9 gives 2.
int ToInt(float value) {
  if (!std::isfinite(value)) return 0;
  if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

void Animator::Describe(Fields& f) {
  f("Controller", Controller);
  f("Speed", Speed);
}

// In a world without the service the animator is not registered here, and its sleep code, which
// uses Service unchecked, is not reached either.
void Animator::OnCreate() {
  if (AnimService* service = GetWorld().GetService<AnimService>()) service->Add(*this);
}

// Sleepers holds a plain pointer, so a sleeper clears its entry itself or the next pass would read
// freed memory. The Ref in Animators goes null by itself and is compacted away.
Animator::~Animator() {
  if (Asleep && Service) {
    Service->Sleepers[ServiceSlot] = nullptr;
    --Service->Asleep;
  }
}

void Animator::OnDeactivate() {
  // Not evaluated while off: the clip times stop where the last pass left them.
  if (Asleep) Wake();
}

// ---- sleep -------------------------------------------------------------------------------

bool Animator::Quiet() const {
  // A controller swapped since the last binding has to be bound by an evaluation, so it keeps the
  // animator awake.
  const AnimatorController* bound = Bound.Get();
  if (CallbackDepth > 0 || !bound || Controller.Get() != bound) return false;
  const AnimatorCompiled& c = *Compiled();
  for (size_t layer = 0; layer < Layers.size(); ++layer) {
    const LayerState& ls = Layers[layer];
    if (ls.State < 0) continue;
    // A state not yet entered still owes its enter hooks, which the next evaluation runs.
    if (!ls.Entered) return false;
    // The two neighbouring starts bound the state's range in Behaviours; equal ones mean it has
    // none, so sleeping skips no update hook.
    const std::uint32_t flat = LayerFirstState[layer] + static_cast<std::uint32_t>(ls.State);
    if (BehaviourStart[flat] != BehaviourStart[flat + 1]) return false;
    const AnimatorCompiledLayer& def = c.Layers[layer];
    // A transition that could be taken at some time: none of its conditions fails now (the
    // parameters only change through the calls that wake the animator).
    auto may_fire = [&](int index) {
      const AnimatorCompiledTransition& t = def.Transitions[index];
      if (t.From < 0 && t.To == ls.State && !t.CanTransitionToSelf) return false;
      for (const AnimatorCompiledCondition& condition : t.Conditions)
        if (!Holds(condition)) return false;
      // Exit times are left out on purpose: the clip reaches them just by running on, and a
      // sleeper does not watch for them.
      return true;
    };
    for (int index : def.AnyTransitions)
      if (may_fire(index)) return false;
    for (int index : def.States[ls.State].Transitions)
      if (may_fire(index)) return false;
  }
  return Unheard();
}

// Nobody on the object hears the clip events the current states send.
bool Animator::Unheard() const {
  // Compiled is used without a null check, so the binding must be checked first: Quiet does that
  // itself, and the service asks StillAsleep before it asks this.
  const AnimatorCompiled& c = *Compiled();
  for (const auto& component : GetSceneObject().GetComponents()) {
    if (component->IsDestroyQueued()) continue;
    const auto* receiver = dynamic_cast<const AnimationEventReceiver*>(component.get());
    if (!receiver) continue;
    // Asked before any layer is looked at, since the clip end is sent by clips whatever events
    // they list.
    if (receiver->HearsEvent(kClipEndEvent)) return false;
    for (size_t layer = 0; layer < Layers.size(); ++layer) {
      if (Layers[layer].State < 0) continue;
      // The current states are enough, as a sleeper's state cannot change without waking it. Layer
      // weight is ignored, so events of a layer weighted out also keep the animator awake.
      for (const AnimationEventDef& e : c.Layers[layer].States[Layers[layer].State].Events)
        if (receiver->HearsEvent(e.Function)) return false;
    }
  }
  return true;
}

void Animator::Sleep() {
  Asleep = true;
  // Speed is a plain field that can be written without a call, so the value the skipped passes
  // would have used is kept for CatchUp.
  SleptSpeed = Speed;
  // Steps already includes the pass now running, which has evaluated this animator, so the first
  // skipped pass is the next one.
  SleptAt = Service->Steps;
  Service->Sleepers[ServiceSlot] = this;
  ++Service->Asleep;
}

// Covers what can change without a call that wakes the animator. Speed is compared by its bits,
// because a NaN never equals itself and would otherwise wake the animator on every pass.
bool Animator::StillAsleep() const {
  const AnimatorController* bound = Bound.Get();
  return !IsDestroyQueued() && bound && Controller.Get() == bound &&
         std::memcmp(&Speed, &SleptSpeed, sizeof Speed) == 0;
}

// The skipped time is added while SleptAt still marks where sleep began; clearing the slot then
// makes the pass evaluate this animator again.
void Animator::Wake() {
  CatchUp();
  Asleep = false;
  Service->Sleepers[ServiceSlot] = nullptr;
  --Service->Asleep;
}

// The evaluations skipped, each as Evaluate makes it: the same rate, the same frame delta,
// added one frame at a time.
void Animator::CatchUp() {
  // Also called by the service on animators that stay asleep, when its delta history is full.
  // Moving SleptAt forward makes a second call in a row add nothing.
  const std::uint64_t skipped = Service->SkippedSince(SleptAt, ServiceSlot);
  SleptAt += skipped;
  const AnimatorCompiled* c = Compiled();
  if (skipped == 0 || !c) return;
  // Asleep since pass 10 with three skipped: SleptAt is now 13 and first is 11, so the deltas of
  // passes 11, 12 and 13 are added.
  const std::uint64_t first = SleptAt - skipped + 1;  // the first pass skipped
  for (size_t layer = 0; layer < Layers.size(); ++layer) {
    LayerState& ls = Layers[layer];
    if (ls.State < 0) continue;
    const AnimatorCompiledState& s = c->Layers[layer].States[ls.State];
    double rate = static_cast<double>(SleptSpeed) * s.Speed / s.Length;
    // The parameter still has the value of the skipped passes, since a setter wakes the animator
    // before it writes.
    if (s.SpeedParameter >= 0) rate *= Values[s.SpeedParameter].F;
    const bool plays = rate > 0 && std::isfinite(rate);
    double time = ls.Time;
    // Floating-point sums depend on their order, so one multiplication by the total time could end
    // on a slightly different clip time than the evaluations would have.
    for (std::uint64_t step = first; step <= SleptAt; ++step) {
      const float dt = Service->DeltaOf(step);
      time = time + (plays && dt > 0 ? rate : 0.0) * dt;
    }
    ls.Time = time;
  }
}

// ---- binding -----------------------------------------------------------------------------

const AnimatorCompiled* Animator::Compiled() const {
  AnimatorController* c = Bound.Get();
  return c ? &c->GetCompiled() : nullptr;
}

bool Animator::EnsureBound() {
  // Comes before everything else, since the caller may read clip times or change what the sleep
  // relied on.
  if (Asleep) Wake();
  AnimatorController* wanted = Controller.Get();
  const ObjectId wanted_id = wanted ? wanted->GetId() : 0;
  // Stale when another controller is wanted, or when the bound one was destroyed, which leaves
  // Bound empty while BoundId is still set.
  const bool stale = wanted_id != BoundId || (BoundId != 0 && !Bound);
  // Behaviours of the old binding may be on the stack; a new controller waits for them.
  if (stale && CallbackDepth == 0) Bind(wanted);
  // True during a callback even if the controller was swapped, as long as the old one lives; calls
  // then work on the old binding.
  return Compiled() != nullptr;
}

// Starts over: parameters return to their defaults and each layer to its default state. No hook
// runs here; the enter hooks come when Evaluate or Play enters a state.
void Animator::Bind(AnimatorController* controller) {
  Bound = controller;
  BoundId = controller ? controller->GetId() : 0;
  Values.clear();
  Layers.clear();
  Behaviours.clear();
  BehaviourStart.clear();
  LayerFirstState.clear();
  if (!controller) return;
  const AnimatorCompiled& c = controller->GetCompiled();
  for (const AnimatorParameterDef& p : c.Parameters) {
    Value v;
    // One default fills all three forms, whatever the parameter's kind: 2.5 gives F 2.5, I 2 and B
    // true.
    v.F = p.Default;
    v.I = ToInt(p.Default);
    v.B = p.Default != 0;
    Values.push_back(v);
  }
  for (const AnimatorCompiledLayer& layer : c.Layers) {
    LayerState state;
    state.State = layer.DefaultState;
    Layers.push_back(state);
    // States of all layers are numbered in one row. Three states with 2, 0 and 1 behaviours get
    // starts 0, 2 and 2, and the closing entry 3 ends the last range.
    LayerFirstState.push_back(static_cast<std::uint32_t>(BehaviourStart.size()));
    for (const AnimatorCompiledState& s : layer.States) {
      BehaviourStart.push_back(static_cast<std::uint32_t>(Behaviours.size()));
      // A type for which the registry creates nothing is left out, which shortens the state's
      // range.
      for (const std::string& type : s.Behaviours)
        if (auto b = StateBehaviourRegistry::Global().Create(type))
          Behaviours.push_back(std::move(b));
    }
  }
  BehaviourStart.push_back(static_cast<std::uint32_t>(Behaviours.size()));
}

// With a controller bound, FirstReport decides by key whether to log. Without one each call logs,
// so callers hold back repeats with NoControllerReported.
void Animator::Report(std::string_view key, const std::string& message) {
  AnimatorController* c = Bound.Get();
  if (c && !c->FirstReport(key)) return;
  Log::Error("Animator on \"" + GetSceneObject().GetPath() + "\": " + (c ? c->Label() + ": " : "") +
             message);
}

// ---- parameters --------------------------------------------------------------------------

Animator::Value* Animator::Slot(std::string_view name, EAnimatorParameterKind kind,
                                bool trigger_too, const char* operation) {
  // The pointer returned at the end goes into Values and is good only until the next Bind clears
  // them.
  if (!EnsureBound()) {
    if (!NoControllerReported) {
      NoControllerReported = true;
      Report("", std::string("no controller; ") + operation + " \"" + std::string(name) +
                     "\" and later calls ignored");
    }
    return nullptr;
  }
  const int index = Compiled()->FindParameter(name);
  if (index < 0) {
    Report(name, "no parameter \"" + std::string(name) + "\"; " + operation + " ignored");
    return nullptr;
  }
  const EAnimatorParameterKind actual = Compiled()->Parameters[index].Kind;
  // Only GetBool passes trigger_too, so a trigger can be read as a bool but not written by
  // SetBool.
  if (actual != kind && !(trigger_too && actual == EAnimatorParameterKind::Trigger)) {
    Report(name, "parameter \"" + std::string(name) + "\" is " + std::string(EnumName(actual)) +
                     "; " + operation + " ignored");
    return nullptr;
  }
  return &Values[index];
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Value* v = Slot(name, EAnimatorParameterKind::Int, false, "SetInteger")) v->I = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = Slot(name, EAnimatorParameterKind::Float, false, "SetFloat")) v->F = value;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = Slot(name, EAnimatorParameterKind::Bool, false, "SetBool")) v->B = value;
}

// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or a new
// binding resets it.
void Animator::SetTrigger(std::string_view name) {
  if (Value* v = Slot(name, EAnimatorParameterKind::Trigger, false, "SetTrigger")) v->B = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = Slot(name, EAnimatorParameterKind::Trigger, false, "ResetTrigger")) v->B = false;
}

// Reading goes through Slot too, so it also wakes a sleeper; a missing parameter or one of another
// kind reads as 0.
int Animator::GetInteger(std::string_view name) {
  Value* v = Slot(name, EAnimatorParameterKind::Int, false, "GetInteger");
  return v ? v->I : 0;
}

float Animator::GetFloat(std::string_view name) {
  Value* v = Slot(name, EAnimatorParameterKind::Float, false, "GetFloat");
  return v ? v->F : 0;
}

bool Animator::GetBool(std::string_view name) {
  Value* v = Slot(name, EAnimatorParameterKind::Bool, true, "GetBool");
  return v ? v->B : false;
}

// These are the definitions with their defaults, not the current values, and the span points into
// the controller's compiled data.
std::span<const AnimatorParameterDef> Animator::GetParameters() {
  if (!EnsureBound()) return {};
  return Compiled()->Parameters;
}

// ---- states ------------------------------------------------------------------------------

int Animator::GetLayerCount() { return EnsureBound() ? static_cast<int>(Layers.size()) : 0; }

// Neither binds nor wakes, so RunHooks can use it in the middle of a change. For a bad layer or no
// controller only Layer is filled in.
AnimatorStateInfo Animator::Info(int layer) const {
  AnimatorStateInfo info;
  info.Layer = layer;
  const AnimatorCompiled* c = Compiled();
  if (!c || layer < 0 || layer >= static_cast<int>(Layers.size()) || Layers[layer].State < 0)
    return info;
  const LayerState& ls = Layers[layer];
  const AnimatorCompiledState& s = c->Layers[layer].States[ls.State];
  info.Name = s.Name;
  info.StateIndex = ls.State;
  info.NormalizedTime = static_cast<float>(ls.Time);
  info.Length = s.Length;
  info.Loop = s.Loop;
  info.Speed = s.Speed;
  return info;
}

AnimatorStateInfo Animator::GetCurrentState(int layer) {
  EnsureBound();
  return Info(layer);
}

AnimatorPoseHint Animator::GetPoseHint() {
  const AnimatorStateInfo info = GetCurrentState(0);
  AnimatorPoseHint hint;
  hint.State = info.Name;
  const double t = info.NormalizedTime;
  // A looping clip at 2.25 is a quarter into its third pass, phase 0.25; a clip that does not loop
  // stays at 1 once past its end.
  hint.Phase = static_cast<float>(info.Loop ? t - std::floor(t) : std::min(t, 1.0));
  return hint;
}

void Animator::Play(std::string_view state, int layer, float normalized_time) {
  if (!EnsureBound()) {
    if (!NoControllerReported) {
      NoControllerReported = true;
      Report("", "no controller; Play \"" + std::string(state) + "\" and later calls ignored");
    }
    return;
  }
  if (layer < 0 || layer >= static_cast<int>(Layers.size())) {
    Report("layer " + std::to_string(layer),
           "no layer " + std::to_string(layer) + "; Play ignored");
    return;
  }
  const int index = Compiled()->FindState(layer, state);
  if (index < 0) {
    Report("state " + std::string(state), "no state \"" + std::string(state) + "\" in layer " +
                                              std::to_string(layer) + "; Play ignored");
    return;
  }
  if (PlayDepth >= kMaxPlayDepth) {
    Report("play depth",
           "Play \"" + std::string(state) + "\" nested too deeply in state behaviours; ignored");
    return;
  }
  // Negative, NaN and infinite times start at 0. Values above 1 are kept, so 1.5 starts a looping
  // clip halfway through its second pass.
  const double t = std::isfinite(normalized_time) && normalized_time > 0 ? normalized_time : 0.0;
  ++PlayDepth;
  ChangeState(layer, index, t);
  --PlayDepth;
}

void Animator::ChangeState(int layer, int state, double normalized_time) {
  // Raised before any hook runs, so an evaluation or hook loop that saved the old number stops
  // working on the state being left.
  const std::uint32_t serial = ++Layers[layer].Serial;
  if (Layers[layer].Entered) {
    // Marked left first, so a Play from an exit hook does not leave the state twice.
    Layers[layer].Entered = false;
    RunHooks(Hook::Exit, layer);
    if (Layers[layer].Serial != serial) return;  // an exit hook chose another state
  }
  LayerState& ls = Layers[layer];
  ls.State = state;
  ls.Time = normalized_time;
  // Makes the next time window include its start; otherwise an event exactly at the start time
  // would be missed.
  ls.FreshWindow = true;
  // Set before the enter hooks, so a Play from one of them leaves this state properly, with its
  // exit hooks.
  ls.Entered = true;
  RunHooks(Hook::Enter, layer);
}

void Animator::RunHooks(Hook hook, int layer) {
  const LayerState& ls = Layers[layer];
  if (ls.State < 0) return;
  const std::uint32_t serial = ls.Serial;
  const std::uint32_t flat = LayerFirstState[layer] + static_cast<std::uint32_t>(ls.State);
  if (BehaviourStart[flat] == BehaviourStart[flat + 1]) return;  // most states have none
  // Taken once, so all hooks of this round see the same state and time.
  const AnimatorStateInfo info = Info(layer);
  // Above zero, this keeps EnsureBound from rebinding, which would destroy the behaviours this
  // loop is walking.
  ++CallbackDepth;
  for (std::uint32_t i = BehaviourStart[flat]; i < BehaviourStart[flat + 1]; ++i) {
    StateBehaviour& b = *Behaviours[i];
    if (b.IsRemoved()) continue;
    switch (hook) {
      case Hook::Enter:
        b.OnStateEnter(*this, info, layer);
        break;
      case Hook::Update:
        b.OnStateUpdate(*this, info, layer);
        break;
      case Hook::Exit:
        b.OnStateExit(*this, info, layer);
        break;
    }
    if (Layers[layer].Serial != serial) break;  // the behaviour switched the layer's state
  }
  --CallbackDepth;
}

// ---- evaluation --------------------------------------------------------------------------

void Animator::Evaluate(float dt) {
  // Evaluation is the service's, once per frame; a hook asking for it again is ignored.
  if (CallbackDepth > 0 || !EnsureBound()) return;
  const AnimatorCompiled& c = *Compiled();
  for (int layer = 0; layer < static_cast<int>(Layers.size()); ++layer) {
    if (Layers[layer].State < 0) continue;
    const std::uint32_t at_start = Layers[layer].Serial;
    if (!Layers[layer].Entered) ChangeState(layer, Layers[layer].State, Layers[layer].Time);
    const std::uint32_t serial = Layers[layer].Serial;

    LayerState& ls = Layers[layer];
    const AnimatorCompiledState& s = c.Layers[layer].States[ls.State];
    // Clip passes per second: speed 1, state speed 2 and length 4 give 0.5, so a delta of 0.1
    // moves the time by 0.05. A zero length gives an infinity or NaN, which becomes rate 0 below.
    double rate = static_cast<double>(Speed) * s.Speed / s.Length;
    if (s.SpeedParameter >= 0) rate *= Values[s.SpeedParameter].F;
    if (!(rate > 0) || !std::isfinite(rate) || !(dt > 0)) rate = 0;  // no playing backwards
    const double from = ls.Time;
    const double to = from + rate * dt;
    const bool fresh = ls.FreshWindow;
    // Stored before the events fire, so a Play from a receiver sets the time last and is not
    // overwritten.
    ls.Time = to;
    ls.FreshWindow = false;

    // Layer 0 always counts fully; a layer weighted out plays silently.
    if (layer == 0 || c.Layers[layer].Weight > 0) FireEvents(layer, from, to, fresh, serial);
    if (Layers[layer].Serial != serial) continue;
    if (TakeTransition(layer, from, to, fresh)) continue;
    // The serial differs if the state was entered at the top of this pass; its first update hook
    // then waits for the next pass.
    if (Layers[layer].Serial == at_start) RunHooks(Hook::Update, layer);
  }
}

void Animator::FireEvents(int layer, double from, double to, bool fresh, std::uint32_t serial) {
  if (to < from) return;
  const AnimatorCompiledState& s = Compiled()->Layers[layer].States[Layers[layer].State];
  // The window leaves out its start and includes its end, so an event at 0.5 fires when time goes
  // from 0.4 to 0.5 and not again from 0.5 to 0.6.
  auto passed = [&](double x) { return (x > from || (fresh && x == from)) && x <= to; };
  long first = 0, last = 0;
  if (s.Loop) {
    // Going from 0.9 to 2.1 looks at passes 0, 1 and 2 and sends clip ends at 1 and 2. Without
    // looping only pass 0 counts, so its end is sent once.
    first = static_cast<long>(std::floor(from));
    last = static_cast<long>(std::floor(to));
    if (last - first > kMaxPassesPerEvaluation) first = last - kMaxPassesPerEvaluation;
  }
  for (long pass = first; pass <= last; ++pass) {
    for (const AnimationEventDef& e : s.Events) {
      if (!passed(static_cast<double>(pass) + e.Time)) continue;
      Deliver(e.Function, s.Name);
      // The receiver may have played another state; the rest of this clip's events are then
      // dropped.
      if (Layers[layer].Serial != serial) return;
    }
    if (passed(static_cast<double>(pass) + 1.0)) {
      Deliver(kClipEndEvent, s.Name);
      if (Layers[layer].Serial != serial) return;
    }
  }
}

void Animator::Deliver(std::string_view function, std::string_view state) {
  // The receivers present now hear the event (one a receiver adds hears the next). A body
  // carries a few at most: they are listed on the stack, so a delivery allocates nothing and
  // a delivery from inside a receiver keeps its own list; a longer list spills to the heap.
  constexpr size_t kOnStack = 8;
  AnimationEventReceiver* on_stack[kOnStack];
  std::vector<AnimationEventReceiver*> spilled;
  size_t count = 0;
  for (const auto& component : GetSceneObject().GetComponents()) {
    if (component->IsDestroyQueued()) continue;
    auto* r = dynamic_cast<AnimationEventReceiver*>(component.get());
    if (!r) continue;
    if (count < kOnStack) {
      on_stack[count] = r;
    } else {
      // The ninth receiver moves the first eight over, so the spilled list is complete and in
      // component order.
      if (count == kOnStack) spilled.assign(on_stack, on_stack + kOnStack);
      spilled.push_back(r);
    }
    ++count;
  }
  AnimationEventReceiver* const* receivers = count <= kOnStack ? on_stack : spilled.data();
  ++CallbackDepth;
  for (size_t i = 0; i < count; ++i) receivers[i]->OnAnimationEvent(function, state);
  --CallbackDepth;
}

bool Animator::Holds(const AnimatorCompiledCondition& c) const {
  const Value& v = Values[c.Parameter];
  // A double holds every int exactly, whereas 16777217 as a float would become 16777216 and could
  // match the wrong threshold.
  const double number = c.Kind == EAnimatorParameterKind::Int ? static_cast<double>(v.I) : v.F;
  switch (c.Mode) {
    case EAnimatorConditionMode::If:
      return v.B;
    case EAnimatorConditionMode::IfNot:
      return !v.B;
    case EAnimatorConditionMode::Greater:
      return number > c.Threshold;
    case EAnimatorConditionMode::Less:
      return number < c.Threshold;
    case EAnimatorConditionMode::Equals:
      return number == c.Threshold;
    case EAnimatorConditionMode::NotEqual:
      return number != c.Threshold;
  }
  return false;
}

bool Animator::TakeTransition(int layer, double from, double to, bool fresh) {
  const AnimatorCompiledLayer& def = Compiled()->Layers[layer];
  const int current = Layers[layer].State;
  const AnimatorCompiledState& s = def.States[current];
  auto exit_reached = [&](double exit) {
    // Here the exit time counts from the state's start: 2 on a looping clip means after two full
    // passes, and it stays reached from then on.
    if (!s.Loop || exit >= 1) return to >= exit;
    // A looping clip offers its exit point once per pass, as the time goes by it.
    const long first = std::max(static_cast<long>(std::floor(from)),
                                static_cast<long>(std::floor(to)) - kMaxPassesPerEvaluation);
    // With exit 0.75, going from 1.7 to 1.8 passes 1.75 and qualifies; from 1.8 on, the next
    // chance is 2.75.
    for (long pass = first; pass <= static_cast<long>(std::floor(to)); ++pass) {
      const double x = static_cast<double>(pass) + exit;
      if ((x > from || (fresh && x == from)) && x <= to) return true;
    }
    return false;
  };
  auto try_take = [&](int index) {
    const AnimatorCompiledTransition& t = def.Transitions[index];
    if (t.From < 0 && t.To == current && !t.CanTransitionToSelf) return false;
    if (t.HasExitTime && !exit_reached(t.ExitTime)) return false;
    for (const AnimatorCompiledCondition& c : t.Conditions)
      if (!Holds(c)) return false;
    // Triggers are used up only once all conditions hold, so a failed attempt leaves them set, and
    // before ChangeState, so one set again by a hook survives. Later layers in this pass no longer
    // see them.
    for (const AnimatorCompiledCondition& c : t.Conditions)
      if (c.Kind == EAnimatorParameterKind::Trigger) Values[c.Parameter].B = false;
    ChangeState(layer, t.To, 0);
    return true;
  };
  // Transitions from any state go before the state's own, and the first that fits wins, so the
  // order of the lists is their priority.
  for (int index : def.AnyTransitions)
    if (try_take(index)) return true;
  for (int index : s.Transitions)
    if (try_take(index)) return true;
  return false;
}

}  // namespace engine
