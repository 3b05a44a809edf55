/*
 * Exercises stored user data, typed preference access, XML record files and shipped XML documents
 * against scratch folders. The coin and reset tests go through Launch, which reloads the store
 * from disk and builds a new world, so what one run saved is what the next one sees. Assertions
 * compare two views that can differ: the component's values in memory and the stored keys read
 * through Stored. The accessor and XML tests need no world; they write under the data or package
 * folder and read back from there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/nonvolatile_accessor.h"
#include "app/persistence_fixture.h"
#include "app/pref_key_manager.h"
#include "app/user_persistent_data.h"
#include "app/xml_util.h"
#include "platform/engine/fields.h"
#include "platform/xml/xml_document.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

class UserDataTest : public test::PersistenceTest {
 protected:
  // The world is destroyed while the preference store is still open. The base class closes the
  // store, so calling it first would leave live components without one.
  void TearDown() override {
    Run.reset();
    PersistenceTest::TearDown();
  }
  // One launch: a fresh world whose level scene carries the persistent user data.
  CUserPersistentData& Launch(int initial_coins = 50, bool force_reset = false) {
    // Destroys the previous world, so a reference returned by an earlier Launch dangles from here
    // on. Finish with the old component before launching again.
    Run.reset();
    Relaunch();
    Run = std::make_unique<TestWorld>();
    engine::SceneObject* root = Run->Make("App");
    // The object stays inactive while its fields are set, so the component starts up with the coin
    // value and reset flag given here instead of its defaults.
    root->SetActive(false);
    auto* data = root->AddComponent<CUserPersistentData>();
    data->InitialCoinValue = initial_coins;
    data->ForceReset = force_reset;
    root->SetActive(true);
    return *data;
  }
  // -999 marks a missing key, which keeps "not stored" apart from a stored 0.
  static int Stored(std::string_view key) { return CPrefKeyManager::GetIntOr(key, -999); }
  // Keys stay down across frames until released with held = false, so a key left held can take
  // part in a later shortcut of the same test.
  void Hold(std::initializer_list<engine::Key> keys, bool held) {
    for (engine::Key k : keys) Run->Input.SetKey(k, held);
  }

  std::unique_ptr<TestWorld> Run;
};

// Both launches author 50 coins, so reading 57 in the second shows that the stored balance (50 +
// 7) wins over the authored one once the store is initialised.
TEST_F(UserDataTest, FirstLaunchInitialisesTheStoreAndTheSecondReadsItBack) {
  CUserPersistentData& first = Launch(50);
  EXPECT_EQ(CUserPersistentData::Instance.Get(), &first);
  EXPECT_TRUE(first.GetIsFirstTimeLaunch());
  EXPECT_EQ(first.GetTotalCoins(), 50);
  EXPECT_EQ(Stored("IsInit"), 1);
  EXPECT_EQ(Stored("VibrationOff"), 0);
  EXPECT_EQ(Stored("AdsOff"), 0);
  EXPECT_EQ(Stored("TotalCoins"), 50);
  first.AddCoins(7);

  CUserPersistentData& second = Launch(50);
  EXPECT_FALSE(second.GetIsFirstTimeLaunch());
  EXPECT_EQ(second.GetTotalCoins(), 57);
  EXPECT_EQ(second.GetInitialCoinValue(), 50);
}

// Start enters each case as the authored initial balance of a first launch. A refused spend must
// leave both the memory and the stored value untouched, while spending the exact balance is
// allowed: 20 - 20 = 0.
TEST_F(UserDataTest, SpendingNeedsTheBalanceAndAddingSaturates) {
  CUserPersistentData& data = Launch(20);
  EXPECT_FALSE(data.SpendCoins(30));
  EXPECT_EQ(data.GetTotalCoins(), 20);
  EXPECT_EQ(Stored("TotalCoins"), 20);
  EXPECT_TRUE(data.SpendCoins(20));
  EXPECT_EQ(data.GetTotalCoins(), 0);
  EXPECT_EQ(Stored("TotalCoins"), 0);

  struct Case {
    int Start;
    int Add;
    int Expected;
  };
  const Case cases[] = {
      {10, -25, -15},  // negative additions are accepted, below zero too
      {INT_MAX - 5, 100, INT_MAX},
      {INT_MIN + 5, -100, INT_MIN},
  };
  for (const Case& c : cases) {
    engine::Prefs::Global().DeleteAll();  // a first launch with the case's balance
    CUserPersistentData& fresh = Launch(c.Start);
    // INT_MAX - 5 plus 100 would pass the limit by 95, and INT_MIN + 5 minus 100 would fall 95
    // short of the other one; both stop at the limit instead of wrapping.
    fresh.AddCoins(c.Add);
    EXPECT_EQ(fresh.GetTotalCoins(), c.Expected) << c.Start << " + " << c.Add;
    EXPECT_EQ(Stored("TotalCoins"), c.Expected) << c.Start << " + " << c.Add;
  }
  engine::Prefs::Global().DeleteAll();
  // Spending -10 from INT_MAX - 1 would give INT_MAX + 9, so the subtraction has to clamp just as
  // the addition does.
  CUserPersistentData& rich = Launch(INT_MAX - 1);
  EXPECT_TRUE(rich.SpendCoins(-10));  // a negative spend adds, saturating
  EXPECT_EQ(rich.GetTotalCoins(), INT_MAX);
}

// Reset clears the stored keys but not the running component: memory keeps 50 + 100 = 150 while
// the store already reads 0. The difference lasts until the next launch, which finds IsInit at 0
// and initialises again.
TEST_F(UserDataTest, ResetKeepsThisRunsBalanceAndTheNextLaunchStartsAfresh) {
  CUserPersistentData& data = Launch(50);
  data.AddCoins(100);
  data.Reset();
  EXPECT_EQ(data.GetTotalCoins(), 150);
  EXPECT_EQ(Stored("IsInit"), 0);
  EXPECT_EQ(Stored("TotalCoins"), 0);
  // Planted after the reset, so the 0 read below can only come from the next launch writing its
  // defaults over a leftover value.
  CPrefKeyManager::SetKeyVal("VibrationOff", 1);

  CUserPersistentData& next = Launch(50);
  EXPECT_TRUE(next.GetIsFirstTimeLaunch());
  EXPECT_EQ(next.GetTotalCoins(), 50);
  EXPECT_EQ(Stored("VibrationOff"), 0);

  // A scene authored with ForceReset resets at every load.
  next.AddCoins(25);
  // At this point the store is initialised and the balance is 75, so without the flag this launch
  // would not count as a first one.
  CUserPersistentData& forced = Launch(50, true);
  EXPECT_TRUE(forced.GetIsFirstTimeLaunch());
  EXPECT_EQ(forced.GetTotalCoins(), 50);
  // The flag is used up by the reset, so it does not stay set on the running component.
  EXPECT_FALSE(forced.ForceReset);
}

TEST_F(UserDataTest, HoldingRAndTResetsAtMostEveryFiveSeconds) {
  CUserPersistentData& data = Launch(50);
  data.AddCoins(5);
  LogCapture log;
  Hold({engine::Key::R, engine::Key::T}, true);
  Run->Step(12 * 60);  // 12 s at the simulated 60 frames per second
  // Two resets fit 12 seconds if the keys must be held for five before the first: about 5 s and 10
  // s, with the third due at 15 s. A reset on the first frame as well would make three.
  EXPECT_EQ(log.Count("Persistent Data Reset with R & T Key press by user"), 2);
  EXPECT_EQ(Stored("IsInit"), 0);
  EXPECT_EQ(data.GetTotalCoins(), 55);
}

// The coin shortcuts react to the press, not to the key being down: three frames with C held add
// 10000 once, giving 50 + 10000 = 10050. Shift with R then spends the whole balance.
TEST_F(UserDataTest, CoinShortcutsAddAndSpendAndTheStoreCanBeWiped) {
  CUserPersistentData& data = Launch(50);
  Hold({engine::Key::LeftShift, engine::Key::C}, true);
  Run->Step(3);  // pressed once, held after
  EXPECT_EQ(data.GetTotalCoins(), 10050);
  // LeftShift stays down on purpose or not, but it has no further effect on the results below.
  Hold({engine::Key::C}, false);
  Hold({engine::Key::RightShift, engine::Key::R}, true);
  Run->Step();
  EXPECT_EQ(data.GetTotalCoins(), 0);
  EXPECT_EQ(Stored("TotalCoins"), 0);
  Hold({engine::Key::RightShift, engine::Key::R}, false);

  LogCapture log;
  // A key outside the user data, so an empty store afterwards shows that the wipe covers
  // everything and not just the coin and flag keys.
  CPrefKeyManager::SetKeyVal("AppVersionKey", std::string_view("1.0.0"));
  Hold({engine::Key::LeftCommand, engine::Key::D}, true);
  Run->Step();
  EXPECT_TRUE(engine::Prefs::Global().Keys().empty());
  EXPECT_TRUE(log.Contains("-------- All Keys Deleted-------"));
}

// Messages are told apart by their key: 4 leaves the store alone and 5 resets it. The final call
// passes no arguments at all and has to return without dereferencing them.
TEST_F(UserDataTest, ResetMessageOfTheBusResetsTheStoredData) {
  CUserPersistentData& data = Launch(50);
  auto args = std::make_shared<CObserverArgs>();
  args->SetKey(4);
  data.UpdateObserver(args);
  EXPECT_EQ(Stored("IsInit"), 1);
  args->SetKey(5);
  data.UpdateObserver(args);
  EXPECT_EQ(Stored("IsInit"), 0);
  data.UpdateObserver(nullptr);
}

// ---- typed preference access --------------------------------------------------------------

TEST_F(UserDataTest, MissingKeysReadAsEmptyValuesAndReportFalse) {
  // The outputs start with non-empty values, so a failed read that left them untouched would show
  // up. Callers can rely on a missing key overwriting them.
  int i = 7;
  float f = 7;
  std::string s = "stale";
  EXPECT_FALSE(CPrefKeyManager::GetKeyVal("Nope", i));
  EXPECT_FALSE(CPrefKeyManager::GetKeyVal("Nope", f));
  EXPECT_FALSE(CPrefKeyManager::GetKeyVal("Nope", s));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(s, "");
  CPrefKeyManager::SetKeyVal("Volume", 0.25f);
  CPrefKeyManager::SetKeyVal("Name", std::string_view("abc"));
  EXPECT_TRUE(CPrefKeyManager::GetKeyVal("Volume", f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_TRUE(CPrefKeyManager::GetKeyVal("Name", s));
  EXPECT_EQ(s, "abc");
}

// The flag test is exact in value and in kind: 2 and -1 are false although they are non-zero, and
// a float or text 1 is false because the key does not hold an int.
TEST_F(UserDataTest, AFlagIsTrueOnlyWhenItsKeyHoldsOne) {
  struct Case {
    const char* Label;
    std::function<void()> Store;
    bool Expected;
  };
  const Case cases[] = {
      {"missing", [] {}, false},
      {"0", [] { CPrefKeyManager::SetKeyVal("Flag", 0); }, false},
      {"1", [] { CPrefKeyManager::SetKeyVal("Flag", 1); }, true},
      {"2", [] { CPrefKeyManager::SetKeyVal("Flag", 2); }, false},
      {"-1", [] { CPrefKeyManager::SetKeyVal("Flag", -1); }, false},
      {"float 1", [] { CPrefKeyManager::SetKeyVal("Flag", 1.0f); }, false},
      {"text 1", [] { CPrefKeyManager::SetKeyVal("Flag", std::string_view("1")); }, false},
  };
  for (const Case& c : cases) {
    // Clears the value and kind left by the case before, so neither can influence the next one.
    engine::Prefs::Global().DeleteKey("Flag");
    c.Store();
    EXPECT_EQ(CPrefKeyManager::GetKeyBool("Flag"), c.Expected) << c.Label;
  }
}

// ---- XML records --------------------------------------------------------------------------

ENGINE_ENUM(ETestMood, Calm, Angry)

struct CTestRecord {
  // Becomes the root element of the written file, and a reader of another record type refuses a
  // file with a different root.
  static constexpr std::string_view kTypeName = "CTestRecord";
  std::string Title;
  int Count = 0;
  ETestMood Mood = ETestMood::Calm;
  std::vector<int> Values;
  // The names given here become the child elements. The enum is written as its name ("Angry"), and
  // the vector as one int element per value.
  void Describe(engine::Fields& f) {
    f("Title", Title);
    f("Count", Count);
    f("Mood", Mood);
    f("Values", Values);
  }
};

// Shares the Count field with CTestRecord but not the type name, giving a well-formed file that
// the other record's reader must still reject.
struct COtherRecord {
  static constexpr std::string_view kTypeName = "COtherRecord";
  int Count = 0;
  void Describe(engine::Fields& f) { f("Count", Count); }
};

TEST_F(UserDataTest, RecordsWrittenByNameReadBackFromTheSameFile) {
  LogCapture log;
  CNonvolatileAccessor<CTestRecord> accessor;
  CTestRecord record{"Snapshot", 3, ETestMood::Angry, {4, 5}};
  // The second name lies in folders that do not exist yet, so Write has to create them.
  for (const char* name : {"GameObjectHierarchyA.xml", "sub/folder/record.xml"}) {
    ASSERT_TRUE(accessor.Write(record, name)) << name;
    bool loaded = false;
    std::optional<CTestRecord> back = accessor.Read(name, loaded);
    ASSERT_TRUE(loaded) << name;
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->Title, "Snapshot");
    EXPECT_EQ(back->Mood, ETestMood::Angry);
    EXPECT_EQ(back->Values, (std::vector<int>{4, 5}));
  }
  EXPECT_TRUE(accessor.IsExistRelative("GameObjectHierarchyA.xml"));
  EXPECT_TRUE(accessor.IsExist(Data / "sub/folder/record.xml"));
  // Parses the text without the accessor, so a layout change that Write and Read agreed on would
  // still be caught.
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.Parse(Data.Read("GameObjectHierarchyA.xml")));
  EXPECT_EQ(doc.GetRoot().Name(), "CTestRecord");
  EXPECT_EQ(doc.SelectFirst("/CTestRecord/Mood").InnerText(), "Angry");
  EXPECT_EQ(doc.Select("/CTestRecord/Values/int").size(), 2u);
}

TEST_F(UserDataTest, AMissingFileReadsAsNotLoadedWithOnlyTheAttemptLogged) {
  CNonvolatileAccessor<CTestRecord> accessor;
  const std::string path = Data / "missing.xml";
  LogCapture log;
  // Starts true so that the failing read has to clear it.
  bool loaded = true;
  EXPECT_FALSE(accessor.ReadAbsoulte(path, loaded));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"Read Attempt: " + path}));
}

TEST_F(UserDataTest, AMalformedOrForeignFileReadsAsNotLoaded) {
  CNonvolatileAccessor<CTestRecord> accessor;
  COtherRecord other{9};
  ASSERT_TRUE(CNonvolatileAccessor<COtherRecord>().Write(other, "foreign.xml"));
  Data.Write("broken.xml", "<CTestRecord><Title>cut");
  for (const char* name : {"foreign.xml", "broken.xml"}) {
    LogCapture log;
    bool loaded = true;
    EXPECT_FALSE(accessor.Read(name, loaded)) << name;
    EXPECT_FALSE(loaded) << name;
    EXPECT_GE(log.Lines.size(), 2u) << name;  // the attempt and the reason
  }
}

// The record is placed under the package folder alone, so a read that looked in the data folder
// would fail.
TEST_F(UserDataTest, PackagedFilesAreReadFromThePackageFolder) {
  CTestRecord record{"Shipped", 1, ETestMood::Calm, {}};
  ASSERT_TRUE(
      CNonvolatileAccessor<CTestRecord>().WriteAbsolute(record, Content / "Snapshots/shipped.xml"));
  CNonvolatileAccessor<CTestRecord> accessor;
  LogCapture log;
  bool loaded = false;
  std::optional<CTestRecord> back = accessor.ReadOnAndroid("Snapshots/shipped.xml", loaded);
  ASSERT_TRUE(back);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(back->Title, "Shipped");
  EXPECT_TRUE(log.Contains("XYZW Deserialized Stream is ok"));
  EXPECT_FALSE(log.Contains("File not exist"));

  LogCapture missing_log;
  EXPECT_FALSE(accessor.ReadOnAndroid("Snapshots/none.xml", loaded));
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(missing_log.Contains("Read Attempt On Android Failed, File not exist: " +
                                   (Content / "Snapshots/none.xml")));
  EXPECT_TRUE(missing_log.Contains("XYZW Read Attempt HTTP or Network Error"));

  // Everywhere but the package-only platform, the "streaming asset" read is the data folder's.
  ASSERT_TRUE(accessor.Write(record, "local.xml"));
  EXPECT_TRUE(accessor.ReadAbsoulteFromStreamingAsset("local.xml", loaded));
  EXPECT_TRUE(loaded);
}

TEST_F(UserDataTest, XmlUtilLoadsShippedDocumentsAndWritesOnlyExistingFiles) {
  Content.Write(
      "Languages/English.xml",
      R"(<items><item key="play"><lang name="en"><value>Play</value></lang></item></items>)");
  Content.Write("Languages/Broken.xml", "<items><item>");
  {
    LogCapture log;
    engine::XmlDocument doc = CXmlUtil::LoadXml("Languages/English");
    EXPECT_EQ(doc.SelectFirst("/items/item").Attribute("key"), "play");
    EXPECT_TRUE(log.Contains("Languages/English loaded"));
  }
  // A failed load gives back an empty document instead of an error value, so callers have to test
  // IsEmpty; the "loaded" log line is no proof of success.
  for (const char* name : {"Languages/Broken", "Languages/Missing"}) {
    LogCapture log;
    engine::XmlDocument doc = CXmlUtil::LoadXml(name);
    EXPECT_TRUE(doc.IsEmpty()) << name;
    EXPECT_TRUE(log.Contains(std::string("Error loading ") + name + ":\n")) << name;
    EXPECT_TRUE(log.Contains(std::string(name) + " loaded")) << name;  // logged after an error too
  }
  engine::XmlDocument doc;
  doc.CreateRoot("items").AppendElement("item").SetAttribute("key", "quit");
  // WriteXml replaces files but does not create them. The previous content need not be XML: "old"
  // is overwritten just the same.
  EXPECT_FALSE(CXmlUtil::WriteXml(Data / "absent.xml", doc));
  EXPECT_FALSE(std::filesystem::exists(Data / "absent.xml"));
  Data.Write("present.xml", "old");
  EXPECT_TRUE(CXmlUtil::WriteXml(Data / "present.xml", doc));
  engine::XmlDocument back;
  ASSERT_TRUE(back.Parse(Data.Read("present.xml")));
  EXPECT_EQ(back.SelectFirst("/items/item").Attribute("key"), "quit");
}

}  // namespace
}  // namespace entourage
