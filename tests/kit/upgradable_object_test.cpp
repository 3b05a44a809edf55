// Upgradable objects: prices per level, coin spend and refusal, the stored level shared by
// key, and a stored level out of range.
#include "kit/upgradable_object.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <string>

#include "app/user_persistent_data.h"
#include "platform/engine/scene_object.h"
#include "platform/storage/prefs.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Prices are checked first on bare calculators, then a fixture with its own preferences directory
// and a coin balance takes upgradable objects through purchases, refusals, shared keys, clamping
// and listeners. The coin total, the object's level and the stored level are read separately, so a
// change that updates one and forgets another fails. Objects are filled in while inactive and then
// activated, because activation is where the key, the stored level and the listeners are taken up.
TEST(UpgradeCost, FlatByDefaultAndGrowingByCurve) {
  CGenericUpgradeCostCalculator calc;
  struct Case {
    float Growth;
    int Step;
    int Level;
    int Cost;
  };
  // The base price is 250. Growth multiplies per level and the step adds per level: 250 * 2^3 =
  // 2000, and 250 * 1.5^2 + 10 * 2 = 582.5, which rounds up to 583. Ten to the 40th is beyond an
  // int and must saturate at INT_MAX, while a negative growth leaves the base price.
  for (const Case& c :
       {Case{1, 0, 0, 250}, Case{1, 0, 9, 250}, Case{2, 0, 3, 2000}, Case{1.5f, 10, 2, 583},
        Case{1, 100, 4, 650}, Case{10, 0, 40, INT_MAX}, Case{-3, 0, 5, 250}}) {
    SCOPED_TRACE(testing::Message() << c.Growth << " " << c.Step << " " << c.Level);
    calc.CostGrowth = c.Growth;
    calc.CostStep = c.Step;
    EXPECT_EQ(calc.GetCost(c.Level), c.Cost);
  }
  CUpgradeCostCalculatorBase flat;
  EXPECT_EQ(flat.GetCost(0), 250);
  EXPECT_EQ(flat.GetCost(7), 250);
}

class UpgradeTest : public testing::Test {
 protected:
  UpgradeTest() {
    // mkdtemp writes the generated name over the X's, so it needs a writable buffer; Dir copies
    // the result before that buffer goes out of scope.
    std::string pattern = "/tmp/entourage-upgrade-XXXXXX";
    Dir = ::mkdtemp(pattern.data());
    // The preferences are one global store, so a fresh directory for each test keeps stored levels
    // from leaking between tests that use the same keys.
    engine::Prefs::Global().Load(Dir);
    engine::SceneObject* app = W.Make("App");
    app->SetActive(false);
    Coins = app->AddComponent<CUserPersistentData>();
    app->SetActive(true);
    Calc = W.Make("Price")->AddComponent<CUpgradeCostCalculatorBase>();
  }
  ~UpgradeTest() override {
    // The store is closed before its directory is deleted. The world is a member, so it is
    // destroyed after this body, with the store already closed.
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Dir);
  }
  CUpgradableObjectBase* Make(const std::string& key, int index, int max_level) {
    engine::SceneObject* o = W.Make("Tool");
    o->SetActive(false);
    auto* up = o->AddComponent<CUpgradableObjectBase>();
    up->UpgradeCostCalculator = Calc;
    up->PublicKey = key;
    up->PrivateKeyInd = index;
    up->MaxLevel = max_level;
    o->SetActive(true);
    return up;
  }
  // Adds only the difference from the current total, so a test need not know the starting balance:
  // going from 249 to 250 adds 1.
  void SetBalance(int coins) { Coins->AddCoins(coins - Coins->GetTotalCoins()); }

  std::string Dir;
  test::TestWorld W;
  CUserPersistentData* Coins = nullptr;
  CUpgradeCostCalculatorBase* Calc = nullptr;
};

TEST_F(UpgradeTest, ThreeUpgradesSpendTheBalanceAndTheFourthIsRefused) {
  CUpgradableObjectBase* up = Make("speed", 2, 3);
  EXPECT_EQ(up->GetLevelKey(), "pub:speed:priv2:currlevel");
  // Activation alone stores level 0. The default of -1 in the next check tells a stored zero from
  // a missing key.
  EXPECT_TRUE(engine::Prefs::Global().HasKey("pub:speed:priv2:currlevel"));
  EXPECT_EQ(engine::Prefs::Global().GetInt("pub:speed:priv2:currlevel", -1), 0);
  SetBalance(750);
  for (int level = 1; level <= 3; ++level) {
    EXPECT_TRUE(up->Upgrade());
    EXPECT_EQ(up->GetLevel(), level);
    EXPECT_EQ(Coins->GetTotalCoins(), 750 - 250 * level);
    EXPECT_EQ(engine::Prefs::Global().GetInt(up->GetLevelKey(), -1), level);
  }
  EXPECT_TRUE(up->IsFull());
  SetBalance(1000);
  // With 1000 coins the price of 250 is covered, so only the maximum level can cause this refusal.
  EXPECT_FALSE(up->Upgrade()) << "full";
  EXPECT_EQ(Coins->GetTotalCoins(), 1000);
}

TEST_F(UpgradeTest, TooFewCoinsSpendNothingAndTheKeyIsShared) {
  CUpgradableObjectBase* up = Make("power", 0, 5);
  // One coin short of the price, then exactly the price below: the comparison must accept
  // equality.
  SetBalance(249);
  EXPECT_FALSE(up->HasEnoughMoney(250));
  EXPECT_FALSE(up->Upgrade());
  EXPECT_EQ(up->GetLevel(), 0);
  EXPECT_EQ(Coins->GetTotalCoins(), 249);
  SetBalance(250);
  EXPECT_TRUE(up->Upgrade());
  // A second object under the same key reads the same stored level.
  CUpgradableObjectBase* twin = Make("power", 0, 5);
  EXPECT_EQ(twin->GetLevel(), 1);
  // The private index is part of the key, so priv1 starts at its own level 0 although priv0 holds
  // 1.
  CUpgradableObjectBase* other = Make("power", 1, 5);
  EXPECT_EQ(other->GetLevel(), 0);
}

TEST_F(UpgradeTest, AStoredLevelOutOfRangeIsClampedLoggedAndStoredBack) {
  struct Case {
    int Stored;
    int Level;
  };
  for (const Case& c : {Case{-4, 0}, Case{999999, 5}, Case{3, 3}}) {
    SCOPED_TRACE(c.Stored);
    test::LogCapture logs;
    // Stored before the object is made, since the level is read during activation; writing it
    // afterwards would test nothing.
    engine::Prefs::Global().SetInt("pub:odd:priv0:currlevel", c.Stored);
    CUpgradableObjectBase* up = Make("odd", 0, 5);
    EXPECT_EQ(up->GetLevel(), c.Level);
    EXPECT_EQ(engine::Prefs::Global().GetInt("pub:odd:priv0:currlevel", -1), c.Level);
    // The warning appears only when the value had to change: -4 and 999999 are logged, 3 is not.
    EXPECT_EQ(logs.Contains("outside 0..5"), c.Stored != c.Level);
  }
}

// Remembers the upgradable it is introduced to; its increment of 0.5 is what the upgradable later
// reports as its own.
class CCountingListener : public engine::Component, public IUpgradeListener {
  ENGINE_TYPE(CCountingListener)
 public:
  void SetUpgradable(IUpgradable* val) override { Seen = val; }
  int Upgraded(int level, IUpgradable*) override { return level; }
  float GetUpgradeIncrement() const override { return 0.5f; }
  IUpgradable* Seen = nullptr;
};

TEST_F(UpgradeTest, ListenersAreIntroducedAndOthersAreReported) {
  test::LogCapture logs;
  engine::SceneObject* o = W.Make("Tool");
  o->SetActive(false);
  auto* listener = o->AddComponent<CCountingListener>();
  auto* up = o->AddComponent<CUpgradableObjectBase>();
  up->UpgradeCostCalculator = Calc;
  up->PublicKey = "armor";
  up->MaxLevel = 2;
  up->UpgradeListners = {Calc, listener};  // a calculator is no listener
  o->SetActive(true);
  EXPECT_EQ(listener->Seen, up);
  EXPECT_EQ(up->GetListeners().size(), 1u);
  EXPECT_FLOAT_EQ(up->GetUpgradeIncrement(), 0.5f);
  EXPECT_TRUE(logs.Contains("entry 0 is not an upgrade listener"));
  int told = -1;
  // Registering a callback calls it at once with the current level, so told moves from -1 to 0
  // without an upgrade.
  up->SetUpgradeListner([&](int level) { told = level; });
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace entourage
