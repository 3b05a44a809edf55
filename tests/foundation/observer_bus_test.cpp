// The observer bus: CSOA, its subjects and the subject creator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/c_game_subjects.h"
#include "foundation/c_observer_args.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject.h"
#include "foundation/c_subject_creator.h"
#include "foundation/c_time.h"
#include "foundation/i_observer.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// One call as it looked on arrival. The record is kept as a bare address for comparison only,
// since the publisher's shared_ptr may be gone by the time a test reads the journal.
struct Delivery {
  std::string Who;
  const CObserverArgs* Record;
  int KeyWhenReceived;
};
using Journal = std::vector<Delivery>;

// A plain observer (not an engine object): it unsubscribes itself through the fixture's reset.
class Recorder : public IObserver {
 public:
  Recorder(std::string name, Journal& journal) : Name(std::move(name)), Log(journal) {}
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& obj) override {
    // Logged before Action runs, so an observer that throws or alters the list still appears in
    // the journal. A null record is noted with key -1.
    Log.push_back({Name, obj.get(), obj ? obj->Key : -1});
    if (Action) Action(obj);
  }
  std::function<void(const std::shared_ptr<CObserverArgs>&)> Action;

 private:
  std::string Name;
  // Shared by the recorders of a test, so their calls interleave in one sequence that shows the
  // order across observers and subjects.
  Journal& Log;
};

class ObserverComponent : public engine::Component, public IObserver {
  ENGINE_TYPE(ObserverComponent)
 public:
  void UpdateObserver(const std::shared_ptr<CObserverArgs>&) override {
    ++Received;
    ++Calls;
  }
  int Received = 0;
  static inline int Calls = 0;  // counted outside the object, so a call into a dead one shows
};

// A helper owned by a component: the component's life is its life.
class OwnedRelay : public IObserver {
 public:
  explicit OwnedRelay(engine::Component& owner) : Owner(owner) {}
  void UpdateObserver(const std::shared_ptr<CObserverArgs>&) override {
    ++Received;
    ++ObserverComponent::Calls;
  }
  // Names the engine object whose life decides this observer's. The relay is no engine object
  // itself, so this is the link by which its registration can be dropped once the owner is
  // destroyed.
  engine::Object* ObserverObject() override { return &Owner; }
  int Received = 0;

 private:
  engine::Component& Owner;
};

class RelayOwner : public engine::Component {
  ENGINE_TYPE(RelayOwner)
 public:
  std::unique_ptr<OwnedRelay> Relay = std::make_unique<OwnedRelay>(*this);
};

// Stands in for the application component: it drops scene-bound registrations as its scene goes.
class SceneBoundApp : public engine::Component {
  ENGINE_TYPE(SceneBoundApp)
 public:
  void OnDestroy() override { CSOA::OnSceneDestroyed(); }
};

class ObserverBus : public ::testing::Test {
 protected:
  void SetUp() override { w.Make("Startup")->AddComponent<CSubjectCreator>(); }
  void TearDown() override {
    // The bus is static while the recorders are members of the fixture: without this reset the
    // registrations would outlive the observers they refer to.
    CSOA::Reset();
    // The creator sets this static offset to the current game clock, so it would otherwise carry
    // over into later tests.
    CTime::StartUpTime = 0;
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (const Delivery& d : journal) names.push_back(d.Who);
    return names;
  }
  CSubject& Subject(int key) {
    return static_cast<CSubject&>(*CSOA::GetSubjects().GetSubject(key));
  }

  test::TestWorld w;
  Journal journal;
  Recorder a{"A", journal}, b{"B", journal}, c{"C", journal}, d{"D", journal};
};

using Names = std::vector<std::string>;

TEST_F(ObserverBus, PublicationReachesObserversInOrderWithOneRecordKeyedBySubject) {
  CSOA::Subscribe(CGameSubjects::AdsStatus, a, true);
  CSOA::Subscribe(CGameSubjects::AdsStatus, b, false);
  a.Action = [](const std::shared_ptr<CObserverArgs>& obj) { obj->StringVal = "seen by A"; };
  std::string seen_by_b;
  b.Action = [&](const std::shared_ptr<CObserverArgs>& obj) { seen_by_b = obj->StringVal; };

  auto record = std::make_shared<CObserverArgs>();
  // A stray key that publishing must replace. The journal notes the key on arrival, so the check
  // below also proves that 99 was overwritten before the first observer ran.
  record->SetKey(99);
  CSOA::Publish(CGameSubjects::AdsStatus, record);

  ASSERT_EQ(Order(), (Names{"A", "B"}));
  for (const Delivery& delivery : journal) {
    EXPECT_EQ(delivery.Record, record.get());
    EXPECT_EQ(delivery.KeyWhenReceived, CGameSubjects::AdsStatus);
  }
  EXPECT_EQ(seen_by_b, "seen by A");
}

TEST_F(ObserverBus, NullRecordReachesEveryObserverAsNull) {
  CSOA::Subscribe(CGameSubjects::GameStarted, a, true);
  CSOA::Subscribe(CGameSubjects::GameStarted, b, true);
  CSOA::Publish(CGameSubjects::GameStarted, nullptr);
  ASSERT_EQ(Order(), (Names{"A", "B"}));
  EXPECT_EQ(journal[0].Record, nullptr);
  EXPECT_EQ(journal[1].Record, nullptr);
  CSOA::Publish(CGameSubjects::GameEnded, nullptr);  // no observers: nothing happens
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(ObserverBus, RepeatedSubscriptionLogsOnceAndKeepsTheFirstFlag) {
  test::LogCapture log;
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, a, false);
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, a, true);
  EXPECT_EQ(log.Count("Already Added Observer"), 1);

  CSOA::OnSceneDestroyed();  // would drop A had the second flag won
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, std::make_shared<CObserverArgs>());
  EXPECT_EQ(Order(), (Names{"A"}));
}

// The last argument of Subscribe marks a registration as bound to the scene. A and C have it set
// and go; B and D stay and keep their relative order.
TEST_F(ObserverBus, SceneTeardownKeepsOnlyRunLongObserversInTheirOrder) {
  CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, a, true);
  CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, b, false);
  CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, c, true);
  CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, d, false);
  // Put on a second subject to show that teardown sweeps more than one: the AdsStatus publication
  // below must add nothing to the journal.
  CSOA::Subscribe(CGameSubjects::AdsStatus, a, true);

  // The way the game does it: the application component goes with its level scene.
  w.Make("App")->AddComponent<SceneBoundApp>();
  w.World.LoadSceneNow("Next", [](engine::SceneObject&) {});

  CSOA::Publish(CGameSubjects::ResetAllNonvolatileData, nullptr);
  CSOA::Publish(CGameSubjects::AdsStatus, nullptr);
  EXPECT_EQ(Order(), (Names{"B", "D"}));
}

TEST_F(ObserverBus, UnsubscribeRemovesThatObserverOnlyAndIgnoresStrangers) {
  test::LogCapture log;
  CSOA::Subscribe(CGameSubjects::GamePreRunOnce, a, true);
  CSOA::Subscribe(CGameSubjects::GamePreRunOnce, b, true);
  CSOA::Unsubscribe(CGameSubjects::GamePreRunOnce, c);
  CSOA::Unsubscribe(CGameSubjects::GamePreRunOnce, a);
  CSOA::Publish(CGameSubjects::GamePreRunOnce, nullptr);
  EXPECT_EQ(Order(), (Names{"B"}));
  EXPECT_TRUE(log.Lines.empty());
}

TEST_F(ObserverBus, SecondSubjectUnderATakenKeyIsLeftOut) {
  CSOA::Subscribe(CGameSubjects::AdsStatus, a, true);
  auto second = std::make_shared<CSubject>();
  // The container keeps the subject it has and returns that one. The refused subject stays at key
  // 0, and A's earlier subscription still works because nothing was replaced.
  std::shared_ptr<ISubject> kept = CSOA::AddSubject(CGameSubjects::AdsStatus, second);

  EXPECT_EQ(kept.get(), &Subject(CGameSubjects::AdsStatus));
  EXPECT_NE(kept, second);
  EXPECT_EQ(second->GetKey(), 0);
  CSOA::Publish(CGameSubjects::AdsStatus, nullptr);
  EXPECT_EQ(Order(), (Names{"A"}));
}

TEST_F(ObserverBus, SubjectThatCannotBeAddedIsLoggedAndNull) {
  test::LogCapture log;
  // 300 lies above the 256 keys the creator fills, so the refusal comes from the null subject and
  // not from a key already taken.
  EXPECT_EQ(CSOA::AddSubject(300, nullptr), nullptr);
  EXPECT_TRUE(log.Contains("Subject Creation error during at "));
  EXPECT_TRUE(log.Contains("300"));
  EXPECT_FALSE(CSOA::GetSubjects().HasSubject(300));
}

TEST_F(ObserverBus, KeyWithoutSubjectIsAnErrorForTheCaller) {
  for (int key : {0, -1, CSubjectCreator::CreatedSubjectCount + 1}) {
    EXPECT_THROW(CSOA::Subscribe(key, a, true), CSubjectNotFound) << key;
    EXPECT_THROW(CSOA::Publish(key, nullptr), CSubjectNotFound) << key;
    EXPECT_THROW(CSOA::Unsubscribe(key, a), CSubjectNotFound) << key;
  }
  CSOA::Reset();  // as before start-up
  EXPECT_THROW(CSOA::Publish(CGameSubjects::GameStarted, nullptr), std::out_of_range);
}

TEST_F(ObserverBus, DestroyedObserverIsNeverCalledAndItsRegistrationDropped) {
  // Run-long registrations (flag false) of observers that die with their level scene.
  auto* component = w.Make("Analytics")->AddComponent<ObserverComponent>();
  auto* owner = w.Make("Owner")->AddComponent<RelayOwner>();
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, *component, false);
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, *owner->Relay, false);
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, a, false);
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, nullptr);
  EXPECT_EQ(component->Received, 1);
  EXPECT_EQ(owner->Relay->Received, 1);

  // The load destroys the component and the owner together with its relay. Both raw pointers
  // dangle from here on, so the rest of the test reads the static counter and not their Received
  // fields.
  w.World.LoadSceneNow("Next", [](engine::SceneObject&) {});
  const int calls_before = ObserverComponent::Calls;
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, nullptr);

  EXPECT_EQ(ObserverComponent::Calls, calls_before);
  EXPECT_EQ(Order(), (Names{"A", "A"}));
  // Three registrations went in; the two whose engine objects died are gone by the time the second
  // publication returns, even though their flag was false.
  EXPECT_EQ(Subject(CGameSubjects::RemoteConfigDataLoaded).GetObserverCount(), 1u);

  // A newcomer is a new observer, whatever address it was given.
  test::LogCapture log;
  auto* newcomer = w.Make("Analytics")->AddComponent<ObserverComponent>();
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, *newcomer, false);
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, nullptr);
  EXPECT_EQ(newcomer->Received, 1);
  EXPECT_FALSE(log.Contains("Already Added Observer"));
}

// In each case A's call completes and is logged, then Publish throws before it gets to B. Even
// adding C behind the others counts as a change.
TEST_F(ObserverBus, ChangingTheObserverListDuringItsNotificationStopsItWithAnError) {
  struct Case {
    const char* Change;
    std::function<void(Recorder& self, Recorder& stranger)> Make;
  };
  const int key = CGameSubjects::AdsStatus;
  const std::vector<Case> cases = {
      {"subscribe another",
       [&](Recorder&, Recorder& stranger) { CSOA::Subscribe(key, stranger, true); }},
      {"unsubscribe itself", [&](Recorder& self, Recorder&) { CSOA::Unsubscribe(key, self); }},
      {"unsubscribe a later one", [&](Recorder&, Recorder&) { CSOA::Unsubscribe(key, b); }},
      {"scene teardown", [&](Recorder&, Recorder&) { CSOA::OnSceneDestroyed(); }},
      {"remove all", [&](Recorder&, Recorder&) { CSOA::GetSubjects().RemoveAllObservers(); }},
  };
  for (const Case& change : cases) {
    journal.clear();
    // The cases share one subject and leave it altered, for instance with C added or A removed, so
    // each has to start from an empty list.
    Subject(key).RemoveAllObservers();
    // Both are scene-bound; otherwise the scene teardown case would remove nobody and there would
    // be no change to detect.
    CSOA::Subscribe(key, a, true);
    CSOA::Subscribe(key, b, true);
    // Holds a reference to the loop variable and is replaced on the next pass, so it must not be
    // called after this iteration.
    a.Action = [&](const std::shared_ptr<CObserverArgs>&) { change.Make(a, c); };

    EXPECT_THROW(CSOA::Publish(key, nullptr), CObserverListChanged) << change.Change;
    EXPECT_EQ(Order(), (Names{"A"})) << change.Change;
  }
}

TEST_F(ObserverBus, NotificationGoesOnWhenTheListIsLeftAsItWas) {
  const int key = CGameSubjects::AdsStatus;
  CSOA::Subscribe(key, a, true);
  CSOA::Subscribe(key, b, true);
  CSOA::Subscribe(CGameSubjects::GameStarted, c, true);
  // Lets only A's first call publish the same key again. The outer run logs A and C, the nested
  // one A, C and B, then the outer run resumes with B: A, C, A, C, B, B.
  int depth = 0;
  a.Action = [&](const std::shared_ptr<CObserverArgs>&) {
    CSOA::Subscribe(key, b, false);                      // already there: no change
    CSOA::Unsubscribe(key, d);                           // not there: no change
    CSOA::Publish(CGameSubjects::GameStarted, nullptr);  // another subject
    if (depth++ == 0) CSOA::Publish(key, nullptr);       // the same one, again
  };
  test::LogCapture log;
  EXPECT_NO_THROW(CSOA::Publish(key, nullptr));
  EXPECT_EQ(Order(), (Names{"A", "C", "A", "C", "B", "B"}));
}

// The exception passes through Publish to the caller, and B is not reached. The later publication
// gets to both observers, so the failed run leaves nothing behind that blocks the subject.
TEST_F(ObserverBus, ObserverErrorReachesThePublisherAndStopsTheRest) {
  CSOA::Subscribe(CGameSubjects::GameStarted, a, true);
  CSOA::Subscribe(CGameSubjects::GameStarted, b, true);
  a.Action = [](const std::shared_ptr<CObserverArgs>&) {
    throw std::runtime_error("observer failed");
  };
  EXPECT_THROW(CSOA::Publish(CGameSubjects::GameStarted, nullptr), std::runtime_error);
  EXPECT_EQ(Order(), (Names{"A"}));

  a.Action = nullptr;  // the bus is still usable
  CSOA::Publish(CGameSubjects::GameStarted, nullptr);
  EXPECT_EQ(Order(), (Names{"A", "A", "B"}));
}

TEST_F(ObserverBus, SubjectCreatorBuildsEveryKeyZeroesTheClockAndSurvivesLoads) {
  w.World.GetTime().SetTargetFrameRate(4);
  w.Step(6);  // 1.5 s of game clock
  // The false flag protects A from a scene teardown, but not from a new creator, which starts the
  // bus afresh.
  CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, a, false);

  // Handles that turn empty when their object is destroyed, so they can show that the creator
  // outlives the second load.
  engine::Ref<CSubjectCreator> creator;
  engine::Ref<ObserverComponent> sibling;
  w.World.LoadSceneNow("Startup", [&](engine::SceneObject& root) {
    creator = w.World.CreateObject("Bus", &root)->AddComponent<CSubjectCreator>();
    // Placed after the creator under the same root, so it is the one a walk over the children
    // could miss when the creator leaves the scene during that walk.
    sibling = w.World.CreateObject("Sibling", &root)->AddComponent<ObserverComponent>();
  });

  EXPECT_FLOAT_EQ(CTime::StartUpTime, 1.5f);
  // CTime reports the game clock less StartUpTime: 1.5 - 1.5 = 0 right after the creator has run.
  EXPECT_FLOAT_EQ(CTime::GetTime(w.World.GetTime()), 0.0f);
  CSubjectContainer& subjects = CSOA::GetSubjects();
  EXPECT_EQ(subjects.GetSubjectCount(), 256u);
  for (int key = 1; key <= 256; ++key) ASSERT_EQ(subjects.GetSubject(key)->GetKey(), key);
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, nullptr);
  EXPECT_TRUE(journal.empty());  // the bus was emptied

  ASSERT_TRUE(sibling);
  EXPECT_TRUE(sibling->IsCreated());  // moving the creator out of the scene skips nobody
  w.World.LoadSceneNow("Level", [](engine::SceneObject&) {});
  EXPECT_TRUE(creator);
}

}  // namespace
}  // namespace entourage
