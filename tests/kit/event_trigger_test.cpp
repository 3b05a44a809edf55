/*
 * Tests when event triggers invoke their callbacks: at moments in an object's life, on contacts,
 * on keys and swipes, and on changes of a transform. It also checks what loading reports for bad
 * trigger data. A typical test adds a trigger to a world, sets its fields, steps the world and
 * reads GetInvokeCount. Fields set after AddComponent come too late for the trigger's creation, so
 * a test calls OnCreate again where the trigger reads a field there. In the fixture's world a
 * frame is 0.02 s, and a delay of n frames leads to an invocation in frame n + 1.
 */
#include "kit/event_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/c_routine_host.h"
#include "kit/lamp.h"
#include "kit/register.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// 50 frames a second: a frame is 0.02 s.
class TriggerTest : public testing::Test {
 protected:
  TriggerTest() {
    engine::RegisterPhysicsTypes();
    RegisterKitTypes();
    W.World.GetTime().SetTargetFrameRate(50);
  }
  template <class T>
  T* Add(const std::string& name = "Trigger") {
    return W.Make(name)->AddComponent<T>();
  }
  // Frames until the trigger has invoked `times` times (-1 when it does not within `limit`).
  int FramesUntil(const CEventTriggerBase& t, int times, int limit = 500) {
    // Frames count from 1, and the comparison is >= so that several invocations in one frame still
    // end the search.
    for (int frame = 1; frame <= limit; ++frame) {
      W.Step();
      if (t.GetInvokeCount() >= times) return frame;
    }
    return -1;
  }
  entourage::test::TestWorld W;
};

TEST_F(TriggerTest, EventTriggerDelaysByMomentAndWayOfWaiting) {
  struct Case {
    EEventFuntionType On;
    float Delay;
    bool Routine, Unbound;
    int Frames;  // of the first invocation, counting from the frame the trigger appeared in
  };
  // 2 s are 100 frames after the first one, so the trigger fires in frame 101 whether ticks, a
  // routine or a wrapper do the waiting. 0.1 s is 5 frames and gives 6. A delay of -1 means no
  // wait.
  const std::vector<Case> cases = {
      {EEventFuntionType::AtFirstFrame, -1, false, false, 1},
      {EEventFuntionType::AtFirstFrame, 2, false, false, 101},  // counted in frame ticks
      {EEventFuntionType::AtFirstFrame, 2, true, false, 101},   // a routine waits 2 s
      {EEventFuntionType::AtFirstFrame, 2, true, true, 101},    // on a wrapper
      {EEventFuntionType::EveryFrameTick, 0.1f, false, false, 6},
      {EEventFuntionType::EveryLateFrameTick, -1, false, false, 1},
      {EEventFuntionType::EveryPhysicsTick, -1, false, false,
       2},  // no physics tick in the first frame
  };
  for (const Case& c : cases) {
    // Each case has a world of its own, so that frame 1 is the world's first frame as well as the
    // trigger's. The physics case depends on this.
    entourage::test::TestWorld w;
    w.World.GetTime().SetTargetFrameRate(50);
    engine::SceneObject* o = w.Make("T");
    auto* t = o->AddComponent<CEventTriggerEvent>();
    // ExecuteOn can change while a trigger waits, so both fields are given the same moment.
    t->ExecuteOn = c.On;
    t->ExecuteOnTmp = c.On;
    t->Delay = c.Delay;
    t->UseDeferredRoutine = c.Routine;
    t->UnboundDeferredRoutine = c.Unbound;
    int frame = 0;
    // A trigger that does not fire leaves the loop at 300 frames, which matches no case and fails
    // the comparison.
    while (frame < 300 && t->GetInvokeCount() == 0) {
      w.Step();
      ++frame;
    }
    EXPECT_EQ(frame, c.Frames) << engine::EnumName(c.On) << " delay " << c.Delay << " routine "
                               << c.Routine << " unbound " << c.Unbound;
    EXPECT_TRUE(t->IsEventsFired);
    // SingleUseOnly is left at its default here. The further frames would raise the count if the
    // trigger could fire again.
    w.Step(10);
    EXPECT_EQ(t->GetInvokeCount(), 1) << "single use";
  }
}

TEST_F(TriggerTest, EventTriggerRestartsItsCountOnReactivationAndSwitchesOffOnceFired) {
  auto* t = Add<CEventTriggerEvent>();
  t->Delay = 2;
  W.Step(50);  // 1 s of the 2 counted
  // A first-frame trigger with a delay switches itself to EveryFrameTick so that it can count the
  // time.
  EXPECT_EQ(t->ExecuteOn, EEventFuntionType::EveryFrameTick);
  t->GetSceneObject().SetActive(false);
  EXPECT_EQ(t->ExecuteOn, EEventFuntionType::AtFirstFrame);  // the switch is undone
  t->GetSceneObject().SetActive(true);
  // The second already counted is dropped, so the whole 2 s have to pass again after reactivation.
  EXPECT_EQ(t->Duration, 0);
  EXPECT_EQ(t->GetInvokeCount(), 0);

  auto* fired = Add<CEventTriggerEvent>("Fired");
  W.Step();
  ASSERT_EQ(fired->GetInvokeCount(), 1);
  // Switching the object off and on must not rearm a single-use trigger that has already fired.
  fired->GetSceneObject().SetActive(false);
  fired->GetSceneObject().SetActive(true);
  EXPECT_FALSE(fired->IsEnabled());
}

TEST_F(TriggerTest, RepeatingEveryFrameTriggerInvokesEachFrameOnceItsDelayHasPassed) {
  auto* t = Add<CEventTriggerEvent>();
  t->ExecuteOn = t->ExecuteOnTmp = EEventFuntionType::EveryFrameTick;
  t->SingleUseOnly = false;
  t->Delay = 0.1f;
  // The first five frames use up the 0.1 s. Invocations then come in frames 6 to 15, which makes
  // ten.
  W.Step(5);
  EXPECT_EQ(t->GetInvokeCount(), 0);
  W.Step(10);
  EXPECT_EQ(t->GetInvokeCount(), 10);
}

TEST_F(TriggerTest, DeactivationAndDestructionMomentsAndCancelledWrapper) {
  auto* off = Add<CEventTriggerEvent>("Off");
  off->ExecuteOn = off->ExecuteOnTmp = EEventFuntionType::AtDeactivation;
  auto* gone = Add<CEventTriggerEvent>("Gone");
  gone->ExecuteOn = gone->ExecuteOnTmp = EEventFuntionType::AtDestruction;
  W.Step();
  EXPECT_EQ(off->GetInvokeCount() + gone->GetInvokeCount(), 0);
  // The callback runs inside SetActive, so the count is read without stepping a frame.
  off->GetSceneObject().SetActive(false);
  EXPECT_EQ(off->GetInvokeCount(), 1);
  // The Ref turns false once the object is destroyed, so it can still be tested after the step.
  // The raw pointer must not be used from there on.
  engine::Ref<CEventTriggerEvent> gone_ref = gone;
  W.World.Destroy(&gone->GetSceneObject());
  W.Step();
  EXPECT_FALSE(gone_ref);

  // An unbound routine outlives its trigger's object being switched off; cancelling ends it.
  auto* late = Add<CEventTriggerEvent>("Late");
  late->Delay = 1;
  late->UseDeferredRoutine = late->UnboundDeferredRoutine = true;
  W.Step();
  // The wrapper is looked at after one frame, by which time the trigger has started its routine on
  // it.
  ASSERT_TRUE(late->Wrapper);
  engine::Ref<engine::SceneObject> wrapper = &late->Wrapper->GetSceneObject();
  late->GetSceneObject().SetActive(false);
  // 60 frames are 1.2 s, enough for the 1 s delay to run out while the trigger's object is off.
  W.Step(60);
  EXPECT_EQ(late->GetInvokeCount(), 1);

  auto* cancelled = Add<CEventTriggerEvent>("Cancelled");
  cancelled->Delay = 1;
  cancelled->UseDeferredRoutine = cancelled->UnboundDeferredRoutine = true;
  W.Step();
  // Held as a Ref because cancelling is expected to destroy the wrapper's object, and the test
  // looks at it afterwards.
  engine::Ref<engine::SceneObject> host = &cancelled->Wrapper->GetSceneObject();
  cancelled->CancelEvents();
  W.Step(60);
  EXPECT_EQ(cancelled->GetInvokeCount(), 0);
  EXPECT_FALSE(host);
}

class CollisionTriggerTest : public TriggerTest {
 protected:
  // The base constructor runs first, so the physics types are already registered when physics is
  // installed in the world.
  CollisionTriggerTest() { engine::InstallPhysics(W.World); }
  // With with_body set, a PhysicsBody on the same object becomes the volume's attached body.
  // Without it the volume stands alone, which matters to the body filter.
  engine::SphereCollider* Volume(const std::string& name, int layer, bool with_body) {
    engine::SceneObject* o = W.Make(name);
    o->SetLayer(layer);
    if (with_body) o->AddComponent<engine::PhysicsBody>();
    return o->AddComponent<engine::SphereCollider>();
  }
};

TEST(CollisionTriggerLayers, AVolumePassesByItsBodysLayerOrElseItsOwn) {
  engine::RegisterPhysicsTypes();
  RegisterKitTypes();
  // The layer names come from the content directory, so this test makes its own world with that
  // directory instead of using the fixture's.
  entourage::test::TestWorld w(ENTOURAGE_CONTENT_DIR);
  engine::InstallPhysics(w.World);
  auto* t = w.Make("Trigger")->AddComponent<CEventTriggerCollision>();
  t->Layers = {"Player"};
  t->OnCreate();  // reads the layer names
  engine::SceneObject* player = w.Make("Player");
  player->SetLayer(6);  // "Player"
  player->AddComponent<engine::PhysicsBody>();
  engine::SceneObject* hand = w.Make("Hand", player);  // on Default, under the player's body
  auto* hand_volume = hand->AddComponent<engine::SphereCollider>();
  engine::SceneObject* rock = w.Make("Rock");
  auto* rock_volume = rock->AddComponent<engine::SphereCollider>();
  // The hand is on layer 0, but its body is on layer 6, and the body decides. The rock has no
  // body, so its own layer counts. That layer is read at each call: moving the rock to 6 works
  // without another OnCreate.
  EXPECT_TRUE(t->Passes(*hand_volume));
  EXPECT_FALSE(t->Passes(*rock_volume));
  rock->SetLayer(6);
  EXPECT_TRUE(t->Passes(*rock_volume));
}

TEST_F(CollisionTriggerTest, FilterByLayerBodyAndVolume) {
  auto* t = Add<CEventTriggerCollision>();
  auto* plain = Volume("Plain", 0, false);
  auto* bodied = Volume("Bodied", 0, true);
  auto* other = Volume("Other", 0, true);
  // With no filter set, even a volume without a body passes.
  EXPECT_TRUE(t->Passes(*plain));
  t->Rigidbodies = {bodied->GetAttachedBody()};
  EXPECT_FALSE(t->Passes(*plain)) << "a volume without a body fails a body list";
  EXPECT_TRUE(t->Passes(*bodied));
  EXPECT_FALSE(t->Passes(*other));
  // The body list is emptied first, because it names only the other body and would reject Other
  // whatever the volume list says.
  t->Rigidbodies.clear();
  t->Colliders = {other};
  EXPECT_FALSE(t->Passes(*bodied));
  EXPECT_TRUE(t->Passes(*other));
}

TEST_F(CollisionTriggerTest, RepeatingTriggerInvokesOncePerContactAndSingleUseSwitchesOff) {
  auto* repeat = Add<CEventTriggerCollision>("Repeat");
  repeat->ExecuteOn = ECollisionEventType::VolumeEnter;
  repeat->SingleUseOnly = false;
  auto* once = Add<CEventTriggerCollision>("Once");
  once->ExecuteOn = ECollisionEventType::VolumeEnter;
  auto* ball = Volume("Ball", 0, false);
  W.Step();
  for (int contact = 0; contact < 3; ++contact) {
    // The contact methods are called directly in place of real collisions. These calls also reach
    // the single-use trigger after it has been disabled, so it has to refuse the second and third
    // contact itself.
    repeat->OnTriggerEnter(*ball);
    repeat->OnTriggerStay(*ball);  // not the authored moment
    once->OnTriggerEnter(*ball);
    W.Step(3);
  }
  EXPECT_EQ(repeat->GetInvokeCount(), 3);
  EXPECT_EQ(once->GetInvokeCount(), 1);
  EXPECT_FALSE(once->IsEnabled());

  auto* delayed = Add<CEventTriggerCollision>("Delayed");
  delayed->Delay = 0.1f;
  W.Step();
  delayed->OnCollisionEnter(*ball);
  // 0.1 s is 5 frames, and the invocation comes in the one after them.
  EXPECT_EQ(FramesUntil(*delayed, 1), 6);
}

TEST_F(TriggerTest, InputTriggerKeysAndSwipes) {
  auto* key = Add<CEventTriggerInput>("Key");
  key->ExecuteWhen = "E";
  auto* swipe = Add<CEventTriggerInput>("Swipe");
  swipe->ExecuteOnSwipeLength = 100;
  // Created through content these would read their key at creation; here the fields were
  // set afterwards, so the key is read again.
  key->OnCreate();
  // One frame passes with the key up, so that E is then seen going down.
  W.Step();
  W.Input.SetKey(engine::Key::E, true);
  W.Step();
  EXPECT_TRUE(key->IsTrigged);
  // The press is noted in one frame, and the invocation is counted after the next.
  W.Step();
  EXPECT_EQ(key->GetInvokeCount(), 1);
  EXPECT_FALSE(key->IsEnabled());

  // A press that lets go at 99 pixels resets; the next one fires after 100 in any direction.
  W.Input.SetPointer(true, {200, 200});
  W.Step();
  W.Input.MovePointer({200, 299});
  W.Step();
  W.Input.SetPointer(false, {200, 299});
  W.Step();
  EXPECT_FALSE(swipe->IsTrigged);
  EXPECT_FALSE(swipe->Swiping);
  W.Input.SetPointer(true, {300, 300});
  W.Step();
  // 60 to the left and 80 down give √(3600 + 6400) = 100, exactly the threshold, so reaching it is
  // enough. Neither axis gets there alone, which shows that the straight-line length is measured.
  W.Input.MovePointer({240, 220});  // 100 pixels down and to the left
  W.Step();
  EXPECT_TRUE(swipe->IsTrigged);
  W.Step();
  EXPECT_EQ(swipe->GetInvokeCount(), 1);

  // A routine watches on its own and the trigger switches off at once.
  engine::SceneObject* o = W.Make("Routine");
  auto* watched = o->AddComponent<CEventTriggerInput>();
  EXPECT_EQ(watched->GetInvokeCount(), 0);
  // ExecuteWhen is not set here, and Space is the key that fires the trigger. It is held up for a
  // frame first, so that the press is a new one.
  W.Input.SetKey(engine::Key::Space, false);
  W.Step();
  W.Input.SetKey(engine::Key::Space, true);
  watched->UseDeferredRoutine = true;
  // The routine is chosen in OnCreate, which has to run again now that the flag is set. The
  // trigger is disabled at once, so the routine must keep watching without it.
  watched->OnCreate();
  EXPECT_FALSE(watched->IsEnabled());
  W.Step();
  EXPECT_EQ(watched->GetInvokeCount(), 1);
}

TEST_F(TriggerTest, TransformTriggerThresholds) {
  struct Case {
    float Distance, Angle;
    glm::vec3 Move;
    float Yaw;
    bool Fires;
  };
  // A negative threshold switches that measure off: moving 9 m does not count when only the angle
  // is watched. A move of exactly 2 m fires at a threshold of 2, while 1.9 m does not, and 29 and
  // 31 degrees lie on either side of 30.
  const std::vector<Case> cases = {
      {-1, -1, {50, 0, 0}, 180, false},  // both off: never
      {2, -1, {1.9f, 0, 0}, 0, false},  {2, -1, {0, 2, 0}, 0, true},
      {-1, 30, {9, 0, 0}, 29, false},   {-1, 30, {0, 0, 0}, 31, true},
  };
  for (const Case& c : cases) {
    entourage::test::TestWorld w;
    engine::SceneObject* watched = w.Make("Box");
    auto* t = w.Make("T")->AddComponent<CEventTriggerTransform>();
    t->ObjectTransform = watched;
    t->DistanceThreshold = c.Distance;
    t->AngleThreshold = c.Angle;
    w.Step();
    // The trigger takes its starting pose in the first frame. Moving the box before that would
    // make the new pose the reference and leave nothing to detect.
    ASSERT_TRUE(t->Initialized);
    watched->SetPosition(c.Move);
    watched->SetEulerAngles({0, c.Yaw, 0});
    w.Step(3);
    EXPECT_EQ(t->GetInvokeCount(), c.Fires ? 1 : 0)
        << "distance " << c.Distance << " angle " << c.Angle << " yaw " << c.Yaw;
    // A trigger that fired is disabled, while one that did not keeps watching.
    EXPECT_EQ(t->IsEnabled(), !c.Fires);
  }
  EXPECT_FLOAT_EQ(CEventTriggerTransform::AngleBetween({1, 0, 0, 0}, {1, 0, 0, 0}), 0);
  // The quaternions are written with w first, so (0, 0, 1, 0) is a half turn about y, 180 degrees
  // from the identity.
  EXPECT_NEAR(CEventTriggerTransform::AngleBetween({1, 0, 0, 0}, {0, 0, 1, 0}), 180, 1e-3f);
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

TEST(TriggerContent, AnUnknownKeyOrCallbackIsReportedWithFileObjectAndField) {
  RegisterKitTypes();
  entourage::test::TestWorld w;
  // Errors are collected in this list while the scene is still built, so one bad field does not
  // hide the next and a root comes back regardless.
  std::vector<engine::LoadError> errors;
  auto root = w.World.GetContent().BuildSceneFromText("scenes/Room.json", R"({"objects": [
    {"name": "Bell", "components": [{"type": "CEventTriggerInput", "ExecuteWhen": "Jump"}]},
    {"name": "Swipe", "components": [{"type": "CEventTriggerInput", "ExecuteWhen": "Jump",
                                      "ExecuteOnSwipeLength": 50}]},
    {"name": "Clock", "components": [{"type": "CEventTriggerEvent", "CallMethods": [
       {"Target": "/Lamp:CLamp", "Operation": "Explode", "Arguments": []}]}]},
    {"name": "Lamp", "components": [{"type": "CLamp"}]}
  ]})",
                                                      errors);
  ASSERT_TRUE(root);
  std::vector<std::string> lines;
  for (const engine::LoadError& e : errors) lines.push_back(e.Format());
  // Swipe names the same unknown key but also has a swipe length, so it needs no key and adds no
  // error. The lamp that Clock points to exists, although it is listed later, so what fails there
  // is the operation name.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("scenes/Room.json: object \"/Bell\": field "
                          "\"CEventTriggerInput.ExecuteWhen\": \"Jump\" is not a key"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("object \"/Clock\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("Explode"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace entourage
