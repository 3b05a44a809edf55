// An animator: plays an AnimatorController's state machine for one scene object.
//
// The AnimService evaluates every active and enabled animator once per frame, after all
// frame ticks, so parameters written by any component during the frame count in it. Per
// layer an evaluation: enters the default state on the first one; advances the state's
// normalised time; delivers the clip events it passed (and "OnClipEnd" at each end of a
// pass) to the AnimationEventReceiver components of this object; takes the first transition
// whose conditions hold ("Any" first, then the current state's, in authored order),
// consuming the triggers it used; then updates the state's behaviours.
//
// Parameters, states and layers are looked up by name; an unknown name, or a parameter of
// another kind, is logged once per controller and name and otherwise ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_state_info.h"
#include "platform/anim/state_behaviour.h"
#include "platform/engine/component.h"

namespace engine {

class AnimationEventReceiver;
class AnimService;

class Animator : public Component {
  ENGINE_TYPE(Animator)
 public:
  Ref<AnimatorController> Controller;
  float Speed = 1;  // multiplies every state's speed

  ~Animator() override;
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnDeactivate() override;

  // Parameters.
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  int GetInteger(std::string_view name);
  float GetFloat(std::string_view name);
  bool GetBool(std::string_view name);  // also reads whether a trigger is set
  // The controller's parameters in its order (empty without a controller).
  std::span<const AnimatorParameterDef> GetParameters();

  // States. Play switches at once: the current state is left, `state` entered at
  // `normalized_time` (its clip events from that time on are delivered as it plays).
  void Play(std::string_view state, int layer = 0, float normalized_time = 0);
  AnimatorStateInfo GetCurrentState(int layer = 0);
  int GetLayerCount();
  AnimatorPoseHint GetPoseHint();

  // The first behaviour of type T on any state of any layer.
  template <class T>
  T* GetBehaviour() {
    EnsureBound();
    for (auto& b : Behaviours)
      if (T* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // One evaluation of `dt` seconds; the animation service calls it once per frame.
  void Evaluate(float dt);

  // Binds the controller now (its parameters, layers and behaviours) rather than on first use,
  // so an animator on a body that is switched on in the middle of a level (a bystander taking
  // the player's look) allocates nothing then. Binding early changes nothing else.
  void Prewarm() { EnsureBound(); }

  // Whether the animation service skips this animator for now (see anim_service.h); every
  // call above wakes it first.
  bool IsAsleep() const { return Asleep; }

 private:
  struct Value {
    float F = 0;
    int I = 0;
    bool B = false;
  };
  struct LayerState {
    int State = -1;
    double Time = 0;           // normalised
    bool Entered = false;      // the state's enter hooks ran and its exit hooks have not
    bool FreshWindow = true;   // the next advance includes its start time
    std::uint32_t Serial = 0;  // bumped whenever the layer changes state
  };
  enum class Hook { Enter, Update, Exit };

  bool EnsureBound();
  void Bind(AnimatorController* controller);
  const AnimatorCompiled* Compiled() const;
  Value* Slot(std::string_view name, EAnimatorParameterKind kind, bool trigger_too,
              const char* operation);
  void Report(std::string_view key, const std::string& message);
  void ChangeState(int layer, int state, double normalized_time);
  void RunHooks(Hook hook, int layer);
  void FireEvents(int layer, double from, double to, bool fresh, std::uint32_t serial);
  void Deliver(std::string_view function, std::string_view state);
  bool TakeTransition(int layer, double from, double to, bool fresh);
  bool Holds(const AnimatorCompiledCondition& condition) const;
  AnimatorStateInfo Info(int layer) const;

  // Sleep (the service's): whether the next evaluation would only move the clip times on;
  // falling asleep after an evaluation; whether nothing the pass can see woke it; waking,
  // with the clip times caught up first.
  bool Quiet() const;
  bool Unheard() const;
  void Sleep();
  bool StillAsleep() const;
  void Wake();
  void CatchUp();

  Ref<AnimatorController> Bound;
  ObjectId BoundId = 0;
  bool NoControllerReported = false;
  std::vector<Value> Values;
  std::vector<LayerState> Layers;
  std::vector<std::unique_ptr<StateBehaviour>> Behaviours;
  std::vector<std::uint32_t> BehaviourStart;  // per state, layer after layer, plus an end entry
  std::vector<std::uint32_t> LayerFirstState;
  int CallbackDepth = 0;  // inside behaviour or receiver code: rebinding waits
  int PlayDepth = 0;
  bool Registered = false;
  bool Asleep = false;
  float SleptSpeed = 0;       // Speed when it fell asleep
  std::uint64_t SleptAt = 0;  // the service's passes up to which the clip times are current
  AnimService* Service = nullptr;
  size_t ServiceSlot = 0;
  friend class AnimService;
};

}  // namespace engine
