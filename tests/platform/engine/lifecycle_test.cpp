/*
 * Steps small worlds frame by frame and checks the exact order in which components receive their
 * creation, tick, routine and teardown calls. Tracer components append their label and the hook's
 * name to one vector, reached through a global pointer that the fixture sets for the length of a
 * test, and the tests compare that vector with a written-out list. Clearing the trace between
 * steps makes a list cover only what happened since. Further tests cover waits on the game clock,
 * an exception inside a routine, objects switched on from a deactivation hook, and scene files
 * that replace or fail to replace the current scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::TestWorld;

// Components are built by the engine and have no way to the fixture, so they write through this
// pointer. It is null outside a LifecycleTest, and Note then records nothing.
std::vector<std::string>* gTrace = nullptr;

// Records every hook it receives, by name.
class Tracer : public Component {
  ENGINE_TYPE(Tracer)
 public:
  // The first hooks run inside AddComponent, before the caller can set a label, so they show up
  // under this default, as in "t.OnCreate".
  std::string Label = "t";
  // Describing the label is what carries it into a clone and lets a scene file set it.
  void Describe(Fields& f) override { f("Label", Label); }
  // The label is read at the moment of the call, so one component can appear under two names in a
  // trace.
  void Note(const char* hook) {
    if (gTrace) gTrace->push_back(Label + "." + hook);
  }
  void OnCreate() override { Note("OnCreate"); }
  void OnActivate() override { Note("OnActivate"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnFrameTick() override { Note("OnFrameTick"); }
  void OnLateFrameTick() override { Note("OnLateFrameTick"); }
  void OnPhysicsTick() override { Note("OnPhysicsTick"); }
  void OnDeactivate() override { Note("OnDeactivate"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class RoutineTracer : public Tracer {
  ENGINE_TYPE(RoutineTracer)
 public:
  // The loop has no end of its own; the routine runs until it is stopped from outside, as when its
  // object is deactivated.
  Routine Body() {
    Note("routine-start");
    for (;;) {
      co_await NextFrame();
      Note("routine-step");
    }
  }
  void OnFirstFrame() override {
    // Without the base call this override would hide the OnFirstFrame entry from the trace.
    Tracer::OnFirstFrame();
    StartRoutine(Body());
  }
};

// Notes when a scene load reads its fields: when the incoming scene is built.
class ReadTracer : public Tracer {
  ENGINE_TYPE(ReadTracer)
 public:
  void Describe(Fields& f) override {
    // The base goes first because it fills in Label; the note after it then reads "new.read" and
    // not "t.read".
    Tracer::Describe(f);
    Note("read");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTrace = &Trace;
    // Scene files name their components by type, so the types must be registered before a scene
    // that uses them is loaded.
    TypeRegistry::Global().Register<Tracer>();
    TypeRegistry::Global().Register<RoutineTracer>();
    TypeRegistry::Global().Register<ReadTracer>();
  }
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> Trace;
};

TEST_F(LifecycleTest, FrameRunsPhysicsFirstFramesTicksRoutinesThenLateTicks) {
  TestWorld w;
  // Physics step and frame are equally long, which gives the second frame below exactly one
  // OnPhysicsTick.
  w.World.GetTime().SetFixedDeltaTime(1.0 / 60.0);
  w.World.GetTime().SetTargetFrameRate(60);
  auto* a = w.Make("A")->AddComponent<RoutineTracer>();
  a->Label = "a";
  EXPECT_EQ(Trace, (std::vector<std::string>{"t.OnCreate", "t.OnActivate"}));
  Trace.clear();
  w.Step();
  // The routine's code up to its first co_await runs before the frame tick; its next part waits
  // for the following frame, where it comes between the frame tick and the late tick.
  EXPECT_EQ(Trace, (std::vector<std::string>{"a.OnFirstFrame", "a.routine-start", "a.OnFrameTick",
                                             "a.OnLateFrameTick"}));
  Trace.clear();
  w.Step();
  EXPECT_EQ(Trace, (std::vector<std::string>{"a.OnPhysicsTick", "a.OnFrameTick", "a.routine-step",
                                             "a.OnLateFrameTick"}));
}

TEST_F(LifecycleTest, ComponentsTickInCreationOrderAndCloneWaitsForNextFrame) {
  TestWorld w;
  w.World.GetTime().SetFixedDeltaTime(10);  // no physics ticks in this test
  auto* first = w.Make("First")->AddComponent<Tracer>();
  first->Label = "1";
  auto* second = w.Make("Second")->AddComponent<Tracer>();
  second->Label = "2";
  w.Step();
  Trace.clear();
  // The copy is created and activated inside Clone itself, but gets no first frame or ticks until
  // the next step.
  SceneObject* copy = w.World.Clone(first->GetSceneObject());
  ASSERT_TRUE(copy && copy->GetComponent<Tracer>());
  copy->GetComponent<Tracer>()->Label = "c";
  EXPECT_EQ(Trace, (std::vector<std::string>{"1.OnCreate",
                                             "1.OnActivate"}));  // label copied, then changed
  Trace.clear();
  w.Step();
  // The clone's first frame comes before anyone's frame tick, and after that it ticks last, as the
  // newest component.
  EXPECT_EQ(Trace, (std::vector<std::string>{"c.OnFirstFrame", "1.OnFrameTick", "2.OnFrameTick",
                                             "c.OnFrameTick", "1.OnLateFrameTick",
                                             "2.OnLateFrameTick", "c.OnLateFrameTick"}));
}

TEST_F(LifecycleTest, InactiveParentDefersCreationUntilActivated) {
  TestWorld w;
  SceneObject* parent = w.Make("Parent");
  parent->SetActive(false);
  SceneObject* child = w.Make("Child", parent);
  auto* t = child->AddComponent<Tracer>();
  w.Step();
  EXPECT_TRUE(Trace.empty());
  EXPECT_FALSE(t->IsCreated());
  parent->SetActive(true);
  // Both hooks ran inside SetActive on the parent; no step was needed.
  EXPECT_EQ(Trace, (std::vector<std::string>{"t.OnCreate", "t.OnActivate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoTicksButKeepsRoutines) {
  TestWorld w;
  w.World.GetTime().SetFixedDeltaTime(10);
  auto* r = w.Make("R")->AddComponent<RoutineTracer>();
  w.Step();
  r->SetEnabled(false);
  // Cleared after the switch, so anything SetEnabled itself calls is left out and the list shows
  // the next frame alone.
  Trace.clear();
  w.Step();
  EXPECT_EQ(Trace, (std::vector<std::string>{"t.routine-step"}));
}

TEST_F(LifecycleTest, DeactivatingStopsRoutinesWithoutFurtherSteps) {
  TestWorld w;
  w.World.GetTime().SetFixedDeltaTime(10);
  auto* r = w.Make("R")->AddComponent<RoutineTracer>();
  w.Step();
  r->GetSceneObject().SetActive(false);
  Trace.clear();
  r->GetSceneObject().SetActive(true);
  w.Step(2);
  // Zero steps after two frames also shows that OnFirstFrame does not run again on reactivation,
  // since it would have started a new routine.
  EXPECT_EQ(std::count(Trace.begin(), Trace.end(), "t.routine-step"), 0);
  EXPECT_EQ(w.World.GetRoutines().RunningCount(), 0u);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsGoNullAfterTheFrame) {
  TestWorld w;
  SceneObject* parent = w.Make("P");
  auto* pt = parent->AddComponent<Tracer>();
  pt->Label = "p";
  auto* ct = w.Make("C", parent)->AddComponent<Tracer>();
  ct->Label = "c";
  Ref<Tracer> ref = ct;
  w.Step();
  Trace.clear();
  w.World.Destroy(parent);
  // Destroy only schedules the removal, so the reference stays valid until the next step has run.
  EXPECT_TRUE(ref);
  w.Step();
  EXPECT_FALSE(ref);
  // Children first; each object's deactivation before its destruction.
  std::vector<std::string> tail(Trace.end() - 4, Trace.end());
  // Only the last four entries are compared, because the frame may put other hooks ahead of them.
  EXPECT_EQ(tail, (std::vector<std::string>{"c.OnDeactivate", "c.OnDestroy", "p.OnDeactivate",
                                            "p.OnDestroy"}));
}

TEST(Routines, WaitsResumeOnGameClockAndStopByHandle) {
  TestWorld w;
  w.World.GetTime().SetTargetFrameRate(10);  // 0.1 s per frame
  struct Waiter : Component {
    std::vector<double> Times;
    Routine Body() {
      // With 0.1 s frames the clock reads 0.1 and 0.2, both short of 0.25, and then 0.3, so the
      // wait ends in the third step and the time noted is 0.3.
      co_await Wait(0.25);
      Times.push_back(GetWorld().GetTime().GetTime());
      co_await WaitUntil([this] { return Flag; });
      Times.push_back(GetWorld().GetTime().GetTime());
    }
    bool Flag = false;
  };
  auto* c = w.Make("W")->AddComponent<Waiter>();
  RoutineHandle h = c->StartRoutine(c->Body());
  EXPECT_TRUE(c->IsRoutineRunning(h));
  w.Step(3);
  ASSERT_EQ(c->Times.size(), 1u);
  EXPECT_NEAR(c->Times[0], 0.3, 1e-9);
  // The condition is looked at again during a step, so a single step after setting the flag
  // finishes the routine.
  c->Flag = true;
  w.Step();
  EXPECT_EQ(c->Times.size(), 2u);
  EXPECT_FALSE(c->IsRoutineRunning(h));

  // Flag is already true and five steps last 0.5 s, so this second run would add two more times if
  // stopping it did not work.
  RoutineHandle again = c->StartRoutine(c->Body());
  c->StopRoutine(again);
  w.Step(5);
  EXPECT_EQ(c->Times.size(), 2u);
}

TEST(Routines, ErrorInsideARoutineIsLoggedAndStopsOnlyIt) {
  TestWorld w;
  entourage::test::LogCapture log;
  struct Thrower : Component {
    Routine Body() {
      // Waiting first moves the throw out of StartRoutine and into a later step, where the world
      // resumes the routine and has to catch the error.
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
  };
  auto* c = w.Make("T")->AddComponent<Thrower>();
  c->StartRoutine(c->Body());
  w.Step(2);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(w.World.GetRoutines().RunningCount(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Switches another object on from its own deactivation, as a board does with its markers.
class WakesSibling : public Component {
 public:
  // A Ref reads null once its object is destroyed, so the hook does nothing if the sibling went
  // first.
  Ref<SceneObject> Sibling;
  void OnDeactivate() override {
    if (Sibling) Sibling->SetActive(true);
  }
};

TEST(Activation, ObjectSwitchedOnDuringItsParentsDeactivationStaysInactiveInHierarchy) {
  entourage::test::TestWorld w;
  SceneObject* parent = w.Make("Parent");
  SceneObject* marker = w.Make("Marker", parent);
  marker->SetActive(false);
  auto* waker = w.Make("Waker", parent)->AddComponent<WakesSibling>();
  waker->Sibling = marker;
  parent->SetActive(false);
  // The marker keeps its own switch, set by the hook in the middle of the walk, but it is active
  // in the hierarchy only when its parent is too. Switching the parent back on is then enough.
  EXPECT_TRUE(marker->IsActiveSelf());
  EXPECT_FALSE(marker->IsActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_TRUE(marker->IsActiveInHierarchy());
}

// Switches another object on from its own deactivation.
class WakesOther : public Component {
 public:
  Ref<SceneObject> Other;
  void OnDeactivate() override {
    if (Other) Other->SetActive(true);
  }
};

TEST_F(LifecycleTest, WalkStartedByAHookInsideAWalkKeepsBothInOrder) {
  // The walks keep their child lists in reused buffers, one per depth: a hook that starts a
  // deeper walk than any before (here four levels, from inside the first child of the outer
  // walk) must leave the outer walk's list intact.
  TestWorld w;
  SceneObject* root = w.Make("Root");
  SceneObject* first = w.Make("A", root);
  // Added before the Tracer on the same object, so the whole chain wakes before "a.OnDeactivate"
  // is noted.
  auto* waker = first->AddComponent<WakesOther>();
  first->AddComponent<Tracer>()->Label = "a";
  w.Make("B", root)->AddComponent<Tracer>()->Label = "b";
  w.Make("C", root)->AddComponent<Tracer>()->Label = "c";
  root->AddComponent<Tracer>()->Label = "root";
  SceneObject* chain = w.Make("D1");
  // Switched off before it gets any component, so none of the chain's Tracers is created until the
  // waker's hook runs.
  chain->SetActive(false);
  chain->AddComponent<Tracer>()->Label = "d1";
  SceneObject* link = chain;
  for (const char* label : {"d2", "d3", "d4"}) {
    link = w.Make(label, link);
    link->AddComponent<Tracer>()->Label = label;
  }
  waker->Other = chain;
  Trace.clear();
  root->SetActive(false);
  // Activation goes from parent to child, d1 to d4, while deactivation ends with the root. The
  // entries for b and c prove that the outer walk still had its own list after the inner one.
  EXPECT_EQ(Trace, (std::vector<std::string>{
                       "d1.OnCreate", "d1.OnActivate", "d2.OnCreate", "d2.OnActivate",
                       "d3.OnCreate", "d3.OnActivate", "d4.OnCreate", "d4.OnActivate",
                       "a.OnDeactivate", "b.OnDeactivate", "c.OnDeactivate", "root.OnDeactivate"}));
}

TEST_F(LifecycleTest, SceneLoadReleasesTheOutgoingSceneBeforeBuildingTheIncomingOne) {
  // The two scenes are never alive together: the outgoing one is torn down once the incoming
  // file proved readable, before its first field is read. A file that cannot be read or
  // parsed leaves the current scene untouched.
  const std::string dir = entourage::test::FreshTempDir("lifecycle-load");
  std::filesystem::create_directories(dir + "/scenes");
  // The temporary stream closes at the end of the statement, so each file is complete before a
  // load reads it.
  const auto write = [&](const char* name, const char* text) {
    std::ofstream(dir + "/scenes/" + name + ".json") << text;
  };
  write("Old",
        R"({"objects": [{"name": "Old", "components": [{"type": "Tracer", "Label": "old"}]}]})");
  write(
      "New",
      R"({"objects": [{"name": "New", "components": [{"type": "ReadTracer", "Label": "new"}]}]})");
  // The bare word makes this invalid JSON, while the next file parses but has no "objects" list.
  // "Missing", tried below, has no file at all.
  write("Broken", R"({"objects": [{"name": oops]})");
  write("NoList", R"({"things": []})");
  World world(dir);
  ASSERT_TRUE(world.LoadSceneNow("Old"));
  Trace.clear();
  for (const char* refused : {"Broken", "NoList", "Missing"}) {
    EXPECT_FALSE(world.LoadSceneNow(refused)) << refused;
    EXPECT_TRUE(world.FindByPath("/Old")) << refused;
    EXPECT_EQ(world.GetActiveSceneName(), "Old") << refused;
  }
  // Three refused loads have not called a single hook on the old scene.
  EXPECT_TRUE(Trace.empty());
  ASSERT_TRUE(world.LoadSceneNow("New"));
  EXPECT_EQ(Trace, (std::vector<std::string>{"old.OnDeactivate", "old.OnDestroy", "new.read",
                                             "new.OnCreate", "new.OnActivate"}));
  EXPECT_FALSE(world.FindByPath("/Old"));
  EXPECT_TRUE(world.FindByPath("/New"));
  EXPECT_EQ(world.GetActiveSceneName(), "New");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
