/*
 * Runs the preference commands against a store in a scratch folder and checks their exit codes,
 * their text output and what reaches the disk. Commands act on the global store, while OnDisk
 * opens a second store over the same folder, so a change that stayed in memory would be noticed.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/persistence_fixture.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

class PrefsCommandTest : public test::PersistenceTest {
 protected:
  // The store as the next run reads it from disk.
  engine::Prefs& OnDisk() {
    // Replaces the store opened before, so a reference from an earlier OnDisk call is no longer
    // valid.
    Disk = std::make_unique<engine::Prefs>(Data.Path);
    return *Disk;
  }
  std::unique_ptr<engine::Prefs> Disk;
  std::ostringstream Out;
};

TEST_F(PrefsCommandTest, SetReadsTheTextAsTheKindTheKeyHasOrShouldHave) {
  engine::Prefs::Global().SetFloat("Volume", 0.5f);
  engine::Prefs::Global().SetString("Name", "abc");
  struct Case {
    const char* Key;
    const char* Text;
    engine::PrefKind Kind;
  };
  // The kind comes from the stored value first, then from the catalogue, and last from the text
  // itself. So "2" becomes 2.0 for Volume but stays text for AppVersionKey.
  const Case cases[] = {
      {"Volume", "2", engine::PrefKind::Float},        // an existing float stays a float
      {"Name", "42", engine::PrefKind::Text},          // an existing text stays text
      {"AppVersionKey", "2", engine::PrefKind::Text},  // the catalogue says text
      {"TotalCoins", "120", engine::PrefKind::Int},
      {"scene_name_Level1_AttemptCount", "3", engine::PrefKind::Int},
      {"NewInt", "-7", engine::PrefKind::Int},
      {"NewFloat", "1.25", engine::PrefKind::Float},
      {"NewText", "hello world", engine::PrefKind::Text},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefsSet(c.Key, c.Text, Out), 0) << c.Key << ": " << Out.str();
  engine::Prefs& disk = OnDisk();
  for (const Case& c : cases) EXPECT_EQ(disk.GetKind(c.Key), c.Kind) << c.Key;
  EXPECT_EQ(disk.GetInt("TotalCoins"), 120);
  EXPECT_FLOAT_EQ(disk.GetFloat("Volume"), 2.0f);
  EXPECT_EQ(disk.GetString("AppVersionKey"), "2");
}

TEST_F(PrefsCommandTest, TextThatDoesNotFitTheKindChangesNothing) {
  engine::Prefs::Global().SetInt("TotalCoins", 5);
  // A fraction does not fit an int, and 99999999999 exceeds the 32-bit maximum of 2147483647;
  // neither is rounded or clamped.
  for (const char* text : {"lots", "1.5", "99999999999", ""}) {
    EXPECT_EQ(PrefsSet("TotalCoins", text, Out), 1) << text;
    EXPECT_EQ(engine::Prefs::Global().GetInt("TotalCoins"), 5) << text;
  }
  EXPECT_EQ(PrefsSet("LoopCount", "x", Out), 1);  // a catalogue int that is not stored yet
  EXPECT_FALSE(engine::Prefs::Global().HasKey("LoopCount"));
  EXPECT_NE(Out.str().find("holds an int"), std::string::npos);
}

TEST_F(PrefsCommandTest, ListGetDeleteAndClearWorkOnTheStoreOnDisk) {
  PrefsSet("TotalCoins", "10", Out);
  PrefsSet("AppVersionKey", "1.0.0", Out);
  std::ostringstream list;
  EXPECT_EQ(PrefsList(list), 0);
  // Sorted by key, not by insertion: TotalCoins was set first but is listed second.
  EXPECT_EQ(list.str(), "AppVersionKey\ttext\t1.0.0\nTotalCoins\tint\t10\n");
  std::ostringstream got;
  EXPECT_EQ(PrefsGet("TotalCoins", got), 0);
  EXPECT_EQ(got.str(), "TotalCoins\tint\t10\n");
  EXPECT_EQ(PrefsGet("Missing", Out), 1);
  EXPECT_EQ(PrefsDelete("Missing", Out), 1);
  EXPECT_EQ(PrefsDelete("TotalCoins", Out), 0);
  EXPECT_FALSE(OnDisk().HasKey("TotalCoins"));
  EXPECT_EQ(PrefsClear(Out), 0);
  EXPECT_TRUE(OnDisk().Keys().empty());
}

}  // namespace
}  // namespace entourage
