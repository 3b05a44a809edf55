#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_service.h"
#include "platform/anim/register.h"
#include "platform/engine/scene_object.h"
#include "support/test_world.h"

namespace engine {
namespace {

using K = EAnimatorParameterKind;
using M = EAnimatorConditionMode;

AnimatorStateDef State(std::string name, float length, bool loop,
                       std::vector<AnimationEventDef> events = {},
                       std::vector<std::string> behaviours = {}) {
  AnimatorStateDef s;
  s.Name = std::move(name);
  s.Length = length;
  s.Loop = loop;
  s.Events = std::move(events);
  s.Behaviours = std::move(behaviours);
  return s;
}

AnimatorTransitionDef Transition(std::string from, std::string to,
                                 std::vector<AnimatorConditionDef> conditions, bool exit = false,
                                 float exit_time = 1) {
  AnimatorTransitionDef t;
  t.From = std::move(from);
  t.To = std::move(to);
  t.Conditions = std::move(conditions);
  t.HasExitTime = exit;
  t.ExitTime = exit_time;
  return t;
}

class EventLog : public Component, public AnimationEventReceiver {
  ENGINE_TYPE(EventLog)
 public:
  std::vector<std::string> Heard;
  void OnAnimationEvent(std::string_view function, std::string_view state) override {
    Heard.push_back(std::string(function) + "@" + std::string(state));
  }
};

std::vector<std::string> gJournal;

class Journal : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
    Note("enter", s, layer);
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int layer) override {
    // Only the first update of a visit, to keep the journal readable.
    if (!Updated) Note("update", s, layer);
    Updated = true;
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override {
    Note("exit", s, layer);
    Updated = false;
  }
  bool Updated = false;

 private:
  void Note(const char* what, const AnimatorStateInfo& s, int layer) {
    gJournal.push_back(std::string(what) + " " + std::string(s.Name) + " " + std::to_string(layer));
  }
};

// Leaves on its first entry, the way upper-layer behaviours bow out.
class LeaveAtOnce : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
    ++Calls;
    RemoveSelf();
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++Calls; }
  int Calls = 0;
};

// Hears only the fall's relay event, as the bodies' relays do.
class HearsRelayOnly : public Component, public AnimationEventReceiver {
  ENGINE_TYPE(HearsRelayOnly)
 public:
  int Heard = 0;
  void OnAnimationEvent(std::string_view function, std::string_view) override {
    if (function == "Relay") ++Heard;
  }
  bool HearsEvent(std::string_view function) const override { return function == "Relay"; }
};

// Gets up at the end of the fall, from inside the event, as the player's relay does.
class GetUpOnFallEnd : public Component, public AnimationEventReceiver {
  ENGINE_TYPE(GetUpOnFallEnd)
 public:
  std::vector<std::string> Heard;
  void OnAnimationEvent(std::string_view function, std::string_view state) override {
    Heard.push_back(std::string(function) + "@" + std::string(state));
    if (function == "Relay") GetComponent<Animator>()->Play("Idle");
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    InstallAnim(T.World);
    RegisterStateBehaviour<Journal>("Journal");
    RegisterStateBehaviour<LeaveAtOnce>("LeaveAtOnce");
    gJournal.clear();
  }

  // A character body's controller: its animation-state bools, "Dominant" and "Gender", plus
  // a trigger, a float and clips that hand back at their end.
  AnimatorController& Character() {
    auto c = std::make_unique<AnimatorController>();
    c->SetName("Character");
    c->Parameters = {{"Dominant", K::Int, 0}, {"Gender", K::Int, 1}, {"Idle", K::Bool, 1},
                     {"Walk", K::Bool, 0},    {"Fail", K::Bool, 0},  {"RunSpeed", K::Float, 1},
                     {"Punch", K::Trigger, 0}};
    AnimatorLayerDef base;
    base.Name = "Base";
    base.States = {State("Idle", 2, true, {}, {"Journal"}), State("Walk", 1, true, {}, {"Journal"}),
                   State("Fail", 0.5f, false, {{1, "Relay"}}), State("Punch", 0.25f, false),
                   State("RichIdle", 2, true)};
    base.Transitions = {
        Transition("Any", "Fail", {{"Fail", M::If, 0}}),
        Transition("Idle", "Punch", {{"Punch", M::If, 0}}),
        Transition("Idle", "Walk", {{"Walk", M::If, 0}}),
        Transition("Walk", "Idle", {{"Walk", M::IfNot, 0}}),
        Transition("Idle", "RichIdle", {{"Dominant", M::Equals, 1}}),
        Transition("RichIdle", "Idle", {{"Dominant", M::NotEqual, 1}}),
        Transition("Punch", "Idle", {}, true, 1),
        Transition("Fail", "Idle", {{"Fail", M::IfNot, 0}}, true, 1),
    };
    c->Layers.push_back(base);
    Controllers.push_back(std::move(c));
    return *Controllers.back();
  }

  Animator* MakeAnimator(AnimatorController* controller, SceneObject* object = nullptr) {
    if (!object) object = T.Make("Body");
    auto* a = object->AddComponent<Animator>();
    a->Controller = controller;
    return a;
  }
  static std::string Current(Animator& a, int layer = 0) {
    return std::string(a.GetCurrentState(layer).Name);
  }
  void StepSeconds(float seconds) { T.Step(static_cast<int>(std::lround(seconds * 60))); }

  entourage::test::TestWorld T;
  std::vector<std::unique_ptr<AnimatorController>> Controllers;
};

TEST_F(AnimatorTest, ParametersAreReadAndWrittenByNameAndKindInControllerOrder) {
  entourage::test::LogCapture log;
  Animator* a = MakeAnimator(&Character());
  std::vector<std::string> names;
  for (const AnimatorParameterDef& p : a->GetParameters()) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Dominant", "Gender", "Idle", "Walk", "Fail",
                                             "RunSpeed", "Punch"}));
  EXPECT_EQ(a->GetParameters()[5].Kind, K::Float);
  EXPECT_EQ(a->GetInteger("Gender"), 1);  // authored defaults
  EXPECT_TRUE(a->GetBool("Idle"));
  EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), 1);

  // What SetAnimState(Walk) does every frame: every parameter but the two ints, as a bool.
  for (int frame = 0; frame < 3; ++frame)
    for (const AnimatorParameterDef& p : a->GetParameters())
      if (p.Name != "Dominant" && p.Name != "Gender") a->SetBool(p.Name, p.Name == "Walk");
  EXPECT_TRUE(a->GetBool("Walk"));
  EXPECT_FALSE(a->GetBool("Idle"));
  EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), 1);  // a float is not written as a bool
  EXPECT_FALSE(a->GetBool("Punch"));
  EXPECT_EQ(log.Count("\"RunSpeed\" is Float"), 1);
  EXPECT_EQ(log.Count("\"Punch\" is Trigger"), 1);

  a->SetInteger("Dominant", 3);
  a->SetFloat("RunSpeed", 0.3f);
  EXPECT_EQ(a->GetInteger("Dominant"), 3);
  EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), 0.3f);
  for (int i = 0; i < 5; ++i) a->SetBool("Wlak", true);
  EXPECT_FALSE(a->GetBool("Wlak"));
  EXPECT_EQ(log.Count("no parameter \"Wlak\""), 1);
  EXPECT_TRUE(log.Contains("Animator on \"/Body\": controller \"Character\""));

  Animator* bare = MakeAnimator(nullptr);
  bare->SetBool("Walk", true);
  bare->SetInteger("Gender", 1);
  EXPECT_FALSE(bare->GetBool("Walk"));
  EXPECT_TRUE(bare->GetParameters().empty());
  EXPECT_EQ(log.Count("no controller"), 1);
  T.Step();  // and it plays nothing, quietly
}

TEST_F(AnimatorTest, TransitionsFollowBoolIntAndTriggerConditions) {
  Animator* a = MakeAnimator(&Character());
  EXPECT_EQ(Current(*a), "Idle");  // the default state, before the first frame
  struct Step {
    std::function<void(Animator&)> Write;
    const char* Expected;
  };
  const std::vector<Step> script = {
      {[](Animator&) {}, "Idle"},
      {[](Animator& x) { x.SetBool("Walk", true); }, "Walk"},
      {[](Animator& x) { x.SetInteger("Dominant", 1); }, "Walk"},  // no int rule leaves Walk
      {[](Animator& x) { x.SetBool("Walk", false); }, "Idle"},
      {[](Animator&) {}, "RichIdle"},  // one transition per frame: Idle, then on
      {[](Animator& x) { x.SetInteger("Dominant", 2); }, "Idle"},
      {[](Animator& x) { x.SetBool("Fail", true); }, "Fail"},  // from any state
      {[](Animator&) {}, "Fail"},  // "Any" does not restart the state it leads to
  };
  for (size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(i);
    script[i].Write(*a);
    T.Step();
    EXPECT_EQ(Current(*a), script[i].Expected);
  }
  EXPECT_GT(a->GetCurrentState().NormalizedTime, 0.01f);  // still playing, not restarted
  // Fail waits for the end of its clip even once the condition is back.
  a->SetBool("Fail", false);
  StepSeconds(0.25f);
  EXPECT_EQ(Current(*a), "Fail");
  StepSeconds(0.3f);
  EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionThatUsesIt) {
  Animator* a = MakeAnimator(&Character());
  a->SetBool("Walk", true);
  T.Step();
  a->SetTrigger("Punch");  // nothing from Walk uses it: it waits
  T.Step(5);
  EXPECT_TRUE(a->GetBool("Punch"));
  a->SetBool("Walk", false);
  T.Step();
  EXPECT_EQ(Current(*a), "Idle");
  T.Step();
  EXPECT_EQ(Current(*a), "Punch");
  EXPECT_FALSE(a->GetBool("Punch"));
  StepSeconds(0.3f);  // the punch clip ends and hands back to Idle, which does not punch again
  EXPECT_EQ(Current(*a), "Idle");
  StepSeconds(0.5f);
  EXPECT_EQ(Current(*a), "Idle");
  a->SetTrigger("Punch");
  a->ResetTrigger("Punch");
  T.Step();
  EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorTest, ExitTimeOfALoopingStateIsOfferedOncePerPass) {
  auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
  c.Parameters = {{"Stop", K::Bool, 0}};
  AnimatorLayerDef layer;
  layer.States = {State("Walk", 1, true), State("Idle", 1, true)};
  layer.Transitions = {Transition("Walk", "Idle", {{"Stop", M::If, 0}}, true, 0.5f)};
  c.Layers = {layer};
  Animator* a = MakeAnimator(&c);
  StepSeconds(0.6f);
  a->SetBool("Stop", true);  // just past this pass's exit point
  StepSeconds(0.8f);         // t = 1.4
  EXPECT_EQ(Current(*a), "Walk");
  StepSeconds(0.2f);  // t = 1.6: the next pass's exit point went by
  EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorTest, ClipEventsReachEveryReceiverOnTheObjectOncePerCrossing) {
  auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
  c.Parameters = {{"Fail", K::Bool, 0}};
  AnimatorLayerDef layer;
  layer.States = {State("Walk", 0.5f, true, {{0.25f, "Step"}}),
                  State("Fail", 0.5f, false, {{1, "Relay"}}), State("Blink", 0.005f, true)};
  layer.Transitions = {Transition("Walk", "Fail", {{"Fail", M::If, 0}})};
  c.Layers = {layer};
  SceneObject* body = T.Make("Body");
  auto* first = body->AddComponent<EventLog>();
  Animator* a = MakeAnimator(&c, body);
  auto* second = body->AddComponent<EventLog>();
  auto* elsewhere = T.Make("Hat", body)->AddComponent<EventLog>();

  StepSeconds(1.1f);  // two passes and a bit
  const std::vector<std::string> walk = {"Step@Walk", "OnClipEnd@Walk", "Step@Walk",
                                         "OnClipEnd@Walk"};
  EXPECT_EQ(first->Heard, walk);
  EXPECT_EQ(second->Heard, walk);
  EXPECT_TRUE(elsewhere->Heard.empty());

  first->Heard.clear();
  a->SetBool("Fail", true);
  T.Step();
  StepSeconds(3);  // a clip that does not loop ends once
  EXPECT_EQ(first->Heard, (std::vector<std::string>{"Relay@Fail", "OnClipEnd@Fail"}));

  first->Heard.clear();
  a->Play("Blink");
  T.Step();  // 1/60 s over a 0.005 s clip: three passes end in one frame
  EXPECT_EQ(first->Heard, (std::vector<std::string>(3, "OnClipEnd@Blink")));
}

// Adds one more receiver to its object the first time it hears an event.
class AddsAReceiver : public Component, public AnimationEventReceiver {
  ENGINE_TYPE(AddsAReceiver)
 public:
  EventLog* Added = nullptr;
  void OnAnimationEvent(std::string_view, std::string_view) override {
    if (!Added) Added = GetSceneObject().AddComponent<EventLog>();
  }
};

TEST_F(AnimatorTest, EveryReceiverOfALongListHearsInOrderAndOneAddedMidDeliveryHearsTheNext) {
  auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
  AnimatorLayerDef layer;
  layer.States = {State("Idle", 1, true, {{0.5f, "Half"}})};
  c.Layers = {layer};
  for (int receivers : {3, 12}) {  // within the list kept on the stack, and past it
    SceneObject* body = T.Make("Body");
    std::vector<EventLog*> logs;
    auto* adder = body->AddComponent<AddsAReceiver>();
    for (int i = 0; i < receivers; ++i) logs.push_back(body->AddComponent<EventLog>());
    MakeAnimator(&c, body);
    StepSeconds(0.6f);  // past "Half" once
    for (EventLog* log : logs) EXPECT_EQ(log->Heard, (std::vector<std::string>{"Half@Idle"}));
    ASSERT_NE(adder->Added, nullptr);
    EXPECT_TRUE(adder->Added->Heard.empty()) << receivers;
    StepSeconds(0.5f);  // the clip's end
    EXPECT_EQ(adder->Added->Heard, (std::vector<std::string>{"OnClipEnd@Idle"})) << receivers;
    EXPECT_EQ(logs.back()->Heard, (std::vector<std::string>{"Half@Idle", "OnClipEnd@Idle"}));
    body->SetActive(false);
  }
}

TEST_F(AnimatorTest, EventOnAFrameBoundaryIsDeliveredOnce) {
  T.World.GetTime().SetTargetFrameRate(64);  // frames of 1/64 s land exactly on 0.5 and 1
  auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
  AnimatorLayerDef layer;
  layer.States = {State("Idle", 1, true, {{0.5f, "Half"}})};
  c.Layers = {layer};
  SceneObject* body = T.Make("Body");
  auto* events = body->AddComponent<EventLog>();
  MakeAnimator(&c, body);
  T.Step(80);
  EXPECT_EQ(events->Heard, (std::vector<std::string>{"Half@Idle", "OnClipEnd@Idle"}));
}

TEST_F(AnimatorTest, ReceiverThatSwitchesStateEndsTheOldStatesEventsAtOnce) {
  Animator* a = MakeAnimator(&Character());
  auto* relay = a->GetSceneObject().AddComponent<GetUpOnFallEnd>();
  a->Play("Fail");
  StepSeconds(1);
  // "Relay" and the clip end share the end of the fall; once up, the fall's end is not heard.
  EXPECT_EQ(relay->Heard, (std::vector<std::string>{"Relay@Fail"}));
  EXPECT_EQ(Current(*a), "Idle");
  EXPECT_GT(a->GetCurrentState().NormalizedTime, 0.1f);  // up and idling since
  EXPECT_EQ(gJournal.back(), "update Idle 0");
}

TEST_F(AnimatorTest, PlayStartsAStateAtANormalisedTime) {
  entourage::test::LogCapture log;
  auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
  AnimatorLayerDef layer;
  layer.States = {State("Idle", 1, true),
                  State("Cheering", 2, true, {{0.5f, "Early"}, {0.8f, "Late"}})};
  c.Layers = {layer};
  SceneObject* body = T.Make("Spectator");
  auto* events = body->AddComponent<EventLog>();
  Animator* a = MakeAnimator(&c, body);
  a->Play("Cheering", 0, 0.75f);
  AnimatorStateInfo now = a->GetCurrentState();
  EXPECT_EQ(now.Name, "Cheering");
  EXPECT_FLOAT_EQ(now.NormalizedTime, 0.75f);
  EXPECT_FLOAT_EQ(now.Length, 2);
  StepSeconds(0.2f);  // 0.75 -> 0.85: past "Late", and "Early" was before the start
  EXPECT_EQ(events->Heard, (std::vector<std::string>{"Late@Cheering"}));
  AnimatorPoseHint hint = a->GetPoseHint();
  EXPECT_EQ(hint.State, "Cheering");
  EXPECT_NEAR(hint.Phase, 0.85f, 1e-3);
  StepSeconds(0.4f);  // 1.05: the pose phase wraps with the loop
  EXPECT_NEAR(a->GetPoseHint().Phase, 0.05f, 1e-3);

  a->Play("Dancing");
  a->Play("Dancing");
  a->Play("Idle", 3);
  EXPECT_EQ(Current(*a), "Cheering");
  EXPECT_EQ(log.Count("no state \"Dancing\""), 1);
  EXPECT_EQ(log.Count("no layer 3"), 1);
}

TEST_F(AnimatorTest, BehavioursGetEnterUpdateAndExitInOrderWithTheirLayer) {
  AnimatorController& c = Character();
  AnimatorLayerDef upper;
  upper.Name = "Upper";
  upper.States = {State("Wave", 1, true, {}, {"Journal"})};
  AnimatorLayerDef top;
  top.Name = "Top";
  top.States = {State("Nod", 1, true, {}, {"LeaveAtOnce"})};
  c.Layers.push_back(upper);
  c.Layers.push_back(top);
  Animator* a = MakeAnimator(&c);
  T.Step(2);
  a->SetBool("Walk", true);
  T.Step(2);
  EXPECT_EQ(gJournal, (std::vector<std::string>{"enter Idle 0", "enter Wave 1", "update Idle 0",
                                                "update Wave 1", "exit Idle 0", "enter Walk 0",
                                                "update Walk 0"}));
  auto* leaver = a->GetBehaviour<LeaveAtOnce>();
  ASSERT_TRUE(leaver);
  EXPECT_EQ(leaver->Calls, 1);  // removed itself on entry: no updates after

  // One instance per state per animator.
  Animator* other = MakeAnimator(&c);
  EXPECT_NE(other->GetBehaviour<Journal>(), a->GetBehaviour<Journal>());
  EXPECT_NE(other->GetBehaviour<Journal>(), nullptr);
}

// Idle bodies sleep through the animation pass; what anybody can read of them, and what their
// transitions and events do once something changes, is what evaluating them every frame gives.
TEST_F(AnimatorTest, SleepingAnimatorsReadAndActAsIfEvaluatedEveryFrame) {
  auto run = [this](bool sleep_allowed, size_t& most_asleep) {
    AnimService::SleepAllowed = sleep_allowed;
    entourage::test::TestWorld w;
    InstallAnim(w.World);
    auto* service = w.World.GetService<AnimService>();
    auto& c = *Controllers.emplace_back(std::make_unique<AnimatorController>());
    c.Parameters = {{"Walk", K::Bool, 0}, {"Pace", K::Float, 1}};
    AnimatorLayerDef layer;
    layer.States = {State("Idle", 2, true), State("Walk", 0.7f, true, {{0.5f, "Step"}})};
    layer.States[1].SpeedParameter = "Pace";
    layer.Transitions = {Transition("Idle", "Walk", {{"Walk", M::If, 0}}),
                         Transition("Walk", "Idle", {{"Walk", M::IfNot, 0}})};
    c.Layers = {layer};
    std::vector<Animator*> bodies;
    for (int i = 0; i < 4; ++i) {
      auto* a = w.Make("Body")->AddComponent<Animator>();
      a->Controller = &c;
      bodies.push_back(a);
    }
    // A receiver deaf to everything the idle clip sends: its body still sleeps.
    auto* picky = bodies[1]->GetSceneObject().AddComponent<HearsRelayOnly>();
    std::vector<std::string> seen;
    auto look = [&] {
      most_asleep = std::max(most_asleep, service->SleepingCount());
      for (Animator* a : bodies) {
        const AnimatorStateInfo info = a->GetCurrentState();
        std::uint32_t bits;
        std::memcpy(&bits, &info.NormalizedTime, sizeof bits);
        seen.push_back(std::string(info.Name) + " " + std::to_string(bits));
      }
    };
    w.Step(90);
    look();
    // Frames of changing length, longer than the service's history of them.
    for (int k = 0; k < 300; ++k) service->Step(0.011f + 0.0017f * static_cast<float>(k % 7));
    look();
    w.Step(37);
    bodies[1]->Speed = 0.5f;  // written straight into the field
    w.Step(20);
    look();
    bodies[2]->SetBool("Walk", true);
    w.Step(30);
    look();
    bodies[2]->SetBool("Walk", false);
    bodies[3]->GetSceneObject().SetActive(false);
    w.Step(45);
    look();
    bodies[3]->GetSceneObject().SetActive(true);
    w.Step(5);  // asleep again after the look
    // A receiver that hears everything comes to a sleeping body, with no call on its animator.
    auto* late = bodies[2]->GetSceneObject().AddComponent<EventLog>();
    auto* log = bodies[0]->GetSceneObject().AddComponent<EventLog>();
    bodies[0]->SetBool("Walk", true);
    w.Step(130);  // longer than the idle clip: its end goes by
    look();
    for (const std::string& heard : log->Heard) seen.push_back(heard);
    for (const std::string& heard : late->Heard) seen.push_back("late " + heard);
    seen.push_back("picky heard " + std::to_string(picky->Heard));
    AnimService::SleepAllowed = true;
    return seen;
  };
  size_t asleep_with = 0, asleep_without = 0;
  const std::vector<std::string> with_sleep = run(true, asleep_with);
  const std::vector<std::string> without_sleep = run(false, asleep_without);
  EXPECT_EQ(with_sleep, without_sleep);
  EXPECT_EQ(asleep_with, 4u);  // the picky receiver's body too
  EXPECT_EQ(asleep_without, 0u);
  EXPECT_GT(with_sleep.size(), 20u);  // the walker heard its steps
}

}  // namespace
}  // namespace engine
