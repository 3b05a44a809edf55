// Figures for the observer bus: one publication reaching 100 observers, with observers that
// are components (held through a liveness handle) and plain ones, with a fresh record per
// publication as publishers make them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/c_game_subjects.h"
#include "foundation/c_observer_args.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject_creator.h"
#include "foundation/i_observer.h"
#include "platform/engine/world.h"

namespace {

class ComponentObserver : public engine::Component, public entourage::IObserver {
  ENGINE_TYPE(ComponentObserver)
 public:
  // A null record adds nothing to the sum. The running sum gives each delivery a small piece of
  // real work that reads the record.
  void UpdateObserver(const std::shared_ptr<entourage::CObserverArgs>& obj) override {
    Sum += obj ? obj->IntVal : 0;
  }
  long long Sum = 0;
};

class PlainObserver : public entourage::IObserver {
 public:
  void UpdateObserver(const std::shared_ptr<entourage::CObserverArgs>& obj) override {
    Sum += obj ? obj->IntVal : 0;
  }
  long long Sum = 0;
};

constexpr int kObservers = 100;
// Subscribing and publishing share this one key, so each publication is aimed at exactly the
// observers its benchmark set up.
constexpr int kKey = entourage::CGameSubjects::AdsStatus;

// Each iteration is one publication to kObservers observers, so the time is divided by iterations
// times 100: 2,000 publications in 1 ms are 200,000 deliveries, or 5 ns each. A benchmark that
// subscribes another number of observers would get a wrong figure here.
void Report(benchmark::State& state) {
  state.counters["ns_per_observer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObservers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PublishTo100ComponentObservers(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  world.CreateObject("Bus")->AddComponent<entourage::CSubjectCreator>();
  for (int i = 0; i < kObservers; ++i)
    entourage::CSOA::Subscribe(kKey, *world.CreateObject("o")->AddComponent<ComponentObserver>(),
                               true);
  for (auto _ : state) {
    // Made inside the timed loop, so the figure includes allocating and releasing the record,
    // spread over the 100 observers.
    auto record = std::make_shared<entourage::CObserverArgs>();
    record->IntVal = 1;
    entourage::CSOA::Publish(kKey, record);
  }
  Report(state);
  // The bus is reached through static calls and not through this world, so it is reset while the
  // world and its observers still exist and the next benchmark starts without these subscriptions.
  entourage::CSOA::Reset();
}
BENCHMARK(PublishTo100ComponentObservers);

void PublishTo100PlainObservers(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  world.CreateObject("Bus")->AddComponent<entourage::CSubjectCreator>();
  // Sized in full before the first subscription. Growing the vector later would move observers
  // that the bus was given by reference.
  std::vector<PlainObserver> observers(kObservers);
  for (PlainObserver& o : observers) entourage::CSOA::Subscribe(kKey, o, true);
  for (auto _ : state) {
    auto record = std::make_shared<entourage::CObserverArgs>();
    record->IntVal = 1;
    entourage::CSOA::Publish(kKey, record);
  }
  Report(state);
  // Runs before the vector and the world are destroyed at the end of the function, so the plain
  // observers are still alive when the bus is reset.
  entourage::CSOA::Reset();
}
BENCHMARK(PublishTo100PlainObservers);

// The same publication with a record the publisher keeps and reuses.
void PublishReusedRecordTo100ComponentObservers(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  world.CreateObject("Bus")->AddComponent<entourage::CSubjectCreator>();
  for (int i = 0; i < kObservers; ++i)
    entourage::CSOA::Subscribe(kKey, *world.CreateObject("o")->AddComponent<ComponentObserver>(),
                               true);
  // Made once, outside the timed loop, so comparing this figure with the fresh-record one shows
  // what a new record costs per delivery. Reuse works because the observers only read it: IntVal
  // stays 1 in every publication.
  auto record = std::make_shared<entourage::CObserverArgs>();
  record->IntVal = 1;
  for (auto _ : state) entourage::CSOA::Publish(kKey, record);
  Report(state);
  entourage::CSOA::Reset();
}
BENCHMARK(PublishReusedRecordTo100ComponentObservers);

}  // namespace

BENCHMARK_MAIN();
