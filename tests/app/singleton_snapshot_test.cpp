// Saved singletons and hierarchy snapshots: a record read once and shared, written back and
// read by the next run; a hierarchy's transforms put back from its snapshot file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/hierarchy_snapshot.h"
#include "app/singleton.h"
#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"
#include "platform/storage/folders.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Describe names each field once and hands it over by reference, so a field left out of it would
// not come back in the saved-record test below.
struct CShopState {
  static constexpr std::string_view kTypeName = "CShopState";
  int Visits = 0;
  std::string Owner;
  std::vector<int> Bought;
  void Describe(engine::Fields& f) {
    f("Visits", Visits);
    f("Owner", Owner);
    f("Bought", Bought);
  }
};

// The singleton and the data folder are shared by the whole process, so each test starts with no
// record in memory and an empty folder of its own, and puts the old folder back afterwards.
class SavedRecordsTest : public testing::Test {
 protected:
  SavedRecordsTest() {
    // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
    // writable string.
    std::string pattern = "/tmp/entourage-records-XXXXXX";
    Dir = ::mkdtemp(pattern.data());
    // Read before the folder is switched, or the destructor would have nothing to restore.
    Previous = engine::Folders::Global().GetDataFolder();
    engine::Folders::Global().SetDataFolder(Dir);
    CSingleton<CShopState>::Drop();
  }
  ~SavedRecordsTest() override {
    CSingleton<CShopState>::Drop();
    engine::Folders::Global().SetDataFolder(Previous);
    std::filesystem::remove_all(Dir);
  }
  std::string Dir, Previous;
};

TEST_F(SavedRecordsTest, ASingletonIsReadOnceSharedAndSavedForTheNextRun) {
  CShopState& first = CSingleton<CShopState>::GetSavedInstance("shop.xml");
  EXPECT_FALSE(CSingleton<CShopState>::WasLoaded()) << "no file yet: a fresh record";
  EXPECT_EQ(first.Visits, 0);
  first.Visits = 3;
  first.Owner = "Ada";
  first.Bought = {2, 5};
  // Comparing addresses shows that both calls share one object, which still holds the unsaved
  // edits.
  EXPECT_EQ(&CSingleton<CShopState>::GetSavedInstance("shop.xml"), &first);
  ASSERT_TRUE(CSingleton<CShopState>::Save("shop.xml"));

  // With the record gone from memory, the values checked below can come only from shop.xml. The
  // reference first must not be used after this.
  CSingleton<CShopState>::Drop();  // the next run
  const CShopState& again = CSingleton<CShopState>::GetSavedInstance("shop.xml");
  EXPECT_TRUE(CSingleton<CShopState>::WasLoaded());
  EXPECT_EQ(again.Visits, 3);
  EXPECT_EQ(again.Owner, "Ada");
  EXPECT_EQ(again.Bought, (std::vector<int>{2, 5}));
}

TEST_F(SavedRecordsTest, ASnapshotPutsTheHierarchyBackAndAMissingOneIsReported) {
  test::TestWorld w;
  engine::SceneObject* root = w.Make("Rig");
  auto* snap = root->AddComponent<CHierarchySnapshotter>();
  snap->Key = "Rig";
  engine::SceneObject* arm = w.Make("Arm", root);
  engine::SceneObject* hand = w.Make("Hand", arm);
  arm->SetLocalPosition({1, 2, 3});
  hand->SetLocalScale({2, 2, 2});
  hand->SetActive(false);
  {
    // The folder is still empty, so this load has no file to read.
    test::LogCapture logs;
    EXPECT_FALSE(snap->LoadSnapshot());
    EXPECT_TRUE(logs.Contains("LoadSnapshot Failed"));
  }
  ASSERT_TRUE(snap->SaveSnapshot());
  EXPECT_TRUE(std::filesystem::exists(Dir + "/GameObjectHierarchyRig.xml"));

  // Every saved value is changed, for example (1, 2, 3) to (9, 9, 9), so the checks pass only if
  // the load really writes them back.
  arm->SetLocalPosition({9, 9, 9});
  hand->SetLocalScale({1, 1, 1});
  hand->SetActive(true);
  engine::SceneObject* extra = w.Make("Extra", root);
  extra->SetLocalPosition({4, 4, 4});
  ASSERT_TRUE(snap->LoadSnapshot());
  EXPECT_EQ(arm->GetLocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(hand->GetLocalScale(), glm::vec3(2, 2, 2));
  EXPECT_FALSE(hand->IsActiveSelf());
  EXPECT_EQ(extra->GetLocalPosition(), glm::vec3(4, 4, 4)) << "not in the snapshot: left alone";
}

}  // namespace
}  // namespace entourage
