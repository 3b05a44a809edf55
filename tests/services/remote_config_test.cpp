// Remote configuration: the publication gate and its retry on every frame tick, the simulated
// set, and the provider's document (file or address) with its last good copy.
#include <fstream>

#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "platform/storage/folders.h"
#include "services/remote_config_manager_base.h"
#include "services/remote_config_provider.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// Follows remote configuration from the provider's document to the observers. The listener notes
// the name and record of each publication it hears, and the first fixture subscribes it before the
// manager exists, so an early publication is not missed. The manager tests then move the gate and
// the flags and count publications over world ticks. The document tests leave the manager out:
// they load through a provider into a fresh record, with the data folder redirected to hold the
// last good copy.
class CPublicationListener : public engine::Component, public IObserver {
  ENGINE_TYPE(CPublicationListener)
 public:
  std::vector<std::string> Names;
  std::shared_ptr<CRemoteConfigParamBase> Last;
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& obj) override {
    auto* args = dynamic_cast<CRemoteConfigObserverArgs*>(obj.get());
    ASSERT_NE(args, nullptr);
    Names.push_back(args->ExperimentName);
    Last = args->RemoteConfigParamBase;
  }
};

class RemoteConfig : public TelemetryWorld {
 protected:
  RemoteConfig() {
    Listener = Test.Make("Listener")->AddComponent<CPublicationListener>();
    CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, *Listener, false);
    Manager = Test.Make("Remote")->AddComponent<CRemoteConfigManagerBase>();
  }
  CPublicationListener* Listener = nullptr;
  CRemoteConfigManagerBase* Manager = nullptr;
};

// The document tests rely on this: -1 in a field means that no document supplied it.
TEST_F(RemoteConfig, AFreshRecordHoldsMinusOneInEveryCustomDimension) {
  CRemoteConfigParamBase record;
  EXPECT_EQ(record.CustomDimension1, -1);
  EXPECT_EQ(record.CustomDimension2, -1);
  EXPECT_EQ(record.CustomDimension3, -1);
}

TEST_F(RemoteConfig, PublicationWithTheGateClosedWaitsAndHappensOnceAfterItOpens) {
  Manager->SetCanPublishRemoteConfigData(false);
  // A refused publication returns false and sets the late-publish flag, which the frame ticks act
  // on until the gate opens.
  EXPECT_FALSE(Manager->PublishRemoteData());
  EXPECT_TRUE(Manager->EnableLateRemoteDataPublish);
  Test.Step(5);  // retried every tick while closed
  EXPECT_TRUE(Listener->Names.empty());
  Manager->SetCanPublishRemoteConfigData(true);
  Test.Step();
  // One publication, with an empty experiment name because the test set none.
  EXPECT_EQ(Listener->Names, std::vector<std::string>{""});
  EXPECT_FALSE(Manager->EnableLateRemoteDataPublish);
  Test.Step(5);
  EXPECT_EQ(Listener->Names.size(), 1u);
  EXPECT_EQ(Listener->Last, Manager->CurrentRemoteConfigParam);  // shared, not a copy
}

TEST_F(RemoteConfig, SimulationFlagPublishesTheRecordInForceOnTheNextTickAndClears) {
  Manager->SetCanPublishRemoteConfigData(true);
  Manager->SimulateConfigDataUpdate = true;
  Test.Step();
  EXPECT_EQ(Listener->Names, std::vector<std::string>{""});
  EXPECT_FALSE(Manager->SimulateConfigDataUpdate);
  Test.Step();
  EXPECT_EQ(Listener->Names.size(), 1u);
}

TEST_F(RemoteConfig, ALaterManagerDoesNotTakeOverOneThatSurvivesLoads) {
  auto* provider = Test.Make("Provider")->AddComponent<CRemoteConfigProvider>();
  auto* kept = Test.Make("Kept")->AddComponent<CRemoteConfigManagerBase>();
  (void)provider;
  // The provider has to be in place before the second OnCreate. The fixture's Manager has none,
  // and kept takes Instance over from it; later then fails to do the same.
  kept->RemoteConfigProvider = provider;
  kept->OnCreate();  // again, now with its provider: it survives loads
  auto* later = Test.Make("Later")->AddComponent<CRemoteConfigManagerBase>();
  EXPECT_EQ(CRemoteConfigManagerBase::Instance.Get(), kept);
  (void)later;
}

TEST_F(RemoteConfig, EnabledWithoutProviderLogsAndLoadsNothing) {
  LogCapture log;
  auto* manager = Test.Make("NoProvider")->AddComponent<CRemoteConfigManagerBase>();
  manager->RemoteConfingEnabled = true;
  Test.Step();
  EXPECT_TRUE(log.Contains("without a provider"));
}

class RemoteDocument : public TelemetryWorld {
 protected:
  // OldData is initialised before this body runs, so it still holds the previous data folder,
  // which the destructor puts back for the tests that follow.
  RemoteDocument() { engine::Folders::Global().SetDataFolder(Folder); }
  ~RemoteDocument() override { engine::Folders::Global().SetDataFolder(OldData); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Folder + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // Loads through a provider as the manager would; returns the filled record.
  CRemoteConfigParamBase Load(const std::string& file, const std::string& url = {}) {
    auto* provider = Test.Make("Provider")->AddComponent<CRemoteConfigProvider>();
    provider->File = file;
    provider->Url = url;
    provider->TimeoutSec = 0.5f;
    bool called = false;
    provider->StartLoad([&called] { called = true; });
    // Loading may take several frames, so the world is stepped until the callback comes. At most
    // 600 steps with 5 ms pauses give it about 3 seconds of real time, well above the timeout of
    // 0.5.
    for (int i = 0; i < 600 && !called; ++i) {
      Test.Step();
      if (!called) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(called);
    CRemoteConfigParamBase record;
    provider->LoadRemoteConfigData(record);
    return record;
  }
  std::string OldData = engine::Folders::Global().GetDataFolder();
};

TEST_F(RemoteDocument, AGoodDocumentFillsTheRecordAndBecomesTheLastGoodCopy) {
  // The second dimension is absent from the document and keeps -1; the unknown key Other does no
  // harm.
  CRemoteConfigParamBase r = Load(Write("doc.json", R"({"CustomDimension1": 4, "Other": "x"})"));
  EXPECT_EQ(r.CustomDimension1, 4);
  EXPECT_EQ(r.CustomDimension2, -1);
  EXPECT_TRUE(engine::Folders::FileExists(Folder + "/remoteconfig.json"));
}

TEST_F(RemoteDocument, ABadDocumentChangesNoValueAndTheLastGoodCopyIsUsed) {
  Load(Write("good.json", R"({"CustomDimension2": 8})"));
  struct Case {
    const char* What;
    std::string Text;
  };
  // Rejection is all or nothing: the first row holds a valid 1 for the second dimension, yet the
  // result must be 8. The last row is well-formed JSON and fails by its size, with 2 MiB of
  // padding.
  const Case cases[] = {
      {"wrong type", R"({"CustomDimension1": "seven", "CustomDimension2": 1})"},
      {"truncated", R"({"CustomDimension1": 4, "Custom)"},
      {"not an object", "[1, 2, 3]"},
      {"huge", "{\"CustomDimension1\": 5, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    CRemoteConfigParamBase r = Load(Write("bad.json", c.Text));
    EXPECT_EQ(r.CustomDimension1, -1) << c.What;
    EXPECT_EQ(r.CustomDimension2, 8) << c.What;  // from the last good copy
    EXPECT_TRUE(log.Contains("the last good copy is used")) << c.What;
  }
}

TEST_F(RemoteDocument, AnUnreachableAddressTimesOutToTheDefaults) {
  LogCapture log;
  // Port 9 on the loopback: nothing listens there.
  CRemoteConfigParamBase r = Load({}, "http://127.0.0.1:9/config.json");
  // No document was loaded before in this test, so there is no last good copy and the fields stay
  // at -1.
  EXPECT_EQ(r.CustomDimension1, -1);
  EXPECT_TRUE(log.Contains("the defaults stay in force"));
}

}  // namespace
}  // namespace entourage::test
