/*
 * Runs the Prefs key-value store against real files in a scratch folder. Most tests change values
 * through one Prefs object and open another on the same folder to see what reached prefs.json.
 * SaveIfDirty hands the write to a background thread, so a test calls WaitForWrites before it
 * looks at the file, whereas after Save, Close, Load or destruction it looks at once. Tests of
 * damaged files write the raw bytes first and start a LogCapture before the store, because loading
 * happens in the constructor and reports its errors there.
 */
#include "platform/storage/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/storage/folders.h"
#include "platform/storage/storage_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::ReadRaw;
using test::TempFolder;
using test::WriteRaw;

// GoogleTest builds a new fixture for each test and destroys it after the test body, so the folder
// still exists when a store local to the body writes its pending changes on destruction.
class PrefsTest : public ::testing::Test {
 protected:
  // Must stay the same name that Prefs picks inside its folder, since tests plant, remove and look
  // for the file through this path.
  std::string StorePath() const { return temp / "prefs.json"; }

  TempFolder temp;
};

// The two limits show that the whole 32-bit range survives the trip through text.
const std::int32_t kInts[] = {0, -1, 7, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()};
// JSON has no literal for infinity or NaN, so the last three values need a form of their own in
// the file. Negative zero equals zero under ==, so only a comparison of bits can tell whether its
// sign was kept.
const float kFloats[] = {0.1f,
                         -0.0f,
                         1.0e-45f,  // smallest denormal
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
// The last text gives its length, 3 + 1 + 4 = 8, because construction from a plain literal would
// stop at the nul. The empty text must come back as empty and not as the default.
const std::string kTexts[] = {"", "1.4.2", "h\xc3\xa9llo \xe2\x9c\x93",
                              "quote \" backslash \\ newline \n tab \t",
                              std::string("nul\0byte", 8)};

// One counter runs through all three loops, so the keys are int0 to int4, float5 to float11 and
// text12 to text16. ExpectTable rebuilds the same names by walking the tables in the same order;
// changing the order in one means changing it in the other.
void StoreTable(Prefs& prefs) {
  int i = 0;
  for (std::int32_t value : kInts) prefs.SetInt("int" + std::to_string(i++), value);
  for (float value : kFloats) prefs.SetFloat("float" + std::to_string(i++), value);
  for (const std::string& value : kTexts) prefs.SetString("text" + std::to_string(i++), value);
}

// The defaults 99, 99.0f and "default" occur nowhere in the tables, so a key that is missing or of
// the wrong kind fails the comparison instead of passing by chance.
void ExpectTable(const Prefs& prefs) {
  int i = 0;
  for (std::int32_t value : kInts) {
    EXPECT_EQ(prefs.GetInt("int" + std::to_string(i++), 99), value);
  }
  for (float value : kFloats) {
    const float read = prefs.GetFloat("float" + std::to_string(i++), 99.0f);
    // NaN is unequal even to itself, and its exact bits are not required to survive, only that it
    // is still NaN.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(read));
    } else {
      // Comparing bits tells -0.0f (0x80000000) from 0.0f (0), which == would accept as equal.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << value;
    }
  }
  for (const std::string& value : kTexts) {
    EXPECT_EQ(prefs.GetString("text" + std::to_string(i++), "default"), value);
  }
}

TEST_F(PrefsTest, ValuesSurviveARestartWithoutAnExplicitSave) {
  {
    // The inner scope ends this store before the next one opens; its destructor is the only thing
    // here that writes.
    Prefs prefs(temp.Path);
    StoreTable(prefs);
  }
  Prefs restarted(temp.Path);
  ExpectTable(restarted);
}

// The frame loop's save is what protects a run that is killed instead of closed.
TEST_F(PrefsTest, EndOfFrameSaveIsVisibleToTheNextRun) {
  // This store stays alive while the next one loads, so what the next one reads can only come from
  // the frame's save and not from a destructor.
  Prefs running(temp.Path);
  StoreTable(running);
  running.SaveIfDirty();
  // Read before the wait, when the write may still be under way: values must come from memory
  // whatever the writer is doing.
  ExpectTable(running);
  running.WaitForWrites();
  EXPECT_FALSE(running.IsDirty());
  Prefs next(temp.Path);
  ExpectTable(next);
}

// A slow disk: every atomic write of the test's store waits first, on the writer's thread.
class SlowDisk {
 public:
  // The hook is process-wide, so it compares the target and delays only this store's file. Its
  // return value of 0 lets the write go ahead after the sleep.
  explicit SlowDisk(std::string path) {
    Folders::SetWriteFault([path = std::move(path)](const std::string& target) {
      if (target == path) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return 0;
    });
  }
  // An empty hook takes the delay away again, so that later tests write at normal speed.
  ~SlowDisk() { Folders::SetWriteFault({}); }
};

// Frames that change values while a write is on its way neither wait for it nor lose their
// changes: the next write carries all of them, and reads see them at once.
TEST_F(PrefsTest, ChangesDuringAWriteAreReadAtOnceAndWrittenTogether) {
  // Declared before the store so that it is destroyed after it; a write made by the store's
  // destructor still passes through the hook.
  SlowDisk slow(StorePath());
  Prefs prefs(temp.Path);
  // The counter is shared by the whole process, so only the difference from this point counts the
  // writes of this test.
  const std::uint64_t writesBefore = Folders::AtomicWriteCount();
  constexpr int kFrames = 40;
  for (int frame = 1; frame <= kFrames; ++frame) {
    prefs.SetInt("Coins", frame);
    // Three keys take turns. The last frames are 38, 39 and 40, with remainders 2, 0 and 1, which
    // gives the final texts "38" in Frame2, "39" in Frame0 and "40" in Frame1.
    prefs.SetString("Frame" + std::to_string(frame % 3), std::to_string(frame));
    // At frame 20 the key holds "18" from frame 18; frame 21 sets it again. A deletion followed by
    // a new value must therefore end as the new value.
    if (frame == kFrames / 2) prefs.DeleteKey("Frame0");
    EXPECT_EQ(prefs.GetInt("Coins"), frame);
    prefs.SaveIfDirty();
  }
  EXPECT_TRUE(prefs.IsDirty()) << "the first write alone takes longer than the frames";
  prefs.WaitForWrites();
  EXPECT_FALSE(prefs.IsDirty());
  const std::uint64_t writes = Folders::AtomicWriteCount() - writesBefore;
  EXPECT_GE(writes, 1u);
  // Forty changed frames must cost fewer than 40 / 4 = 10 writes.
  EXPECT_LT(writes, static_cast<std::uint64_t>(kFrames) / 4) << "bursts are not coalesced";

  Prefs next(temp.Path);
  EXPECT_EQ(next.Keys(), prefs.Keys());
  EXPECT_EQ(next.GetInt("Coins"), kFrames);
  EXPECT_EQ(next.GetString("Frame0"), "39") << "deleted at frame 20, set again later";
  EXPECT_EQ(next.GetString("Frame1"), "40");
  EXPECT_EQ(next.GetString("Frame2"), "38");
}

// A quit while a write is on its way and newer changes wait behind it writes the newest.
TEST_F(PrefsTest, AQuitWaitsForTheLastWrite) {
  for (const bool byClose : {true, false}) {
    SCOPED_TRACE(byClose ? "Close" : "destructor");
    {
      SlowDisk slow(StorePath());
      // The first SaveIfDirty puts Coins = 1 on its way and the slow disk holds it there. The
      // second asks for a save while that write is still sleeping, and the last SetString comes
      // after every save request, so only Close or the destructor can bring it to disk.
      Prefs prefs(temp.Path);
      prefs.SetInt("Coins", 1);
      prefs.SaveIfDirty();
      prefs.SetInt("Coins", 2);
      prefs.DeleteAll();
      // The folder is reused by the second round, so each round writes its own number; otherwise
      // the file left by the first round could satisfy the check.
      prefs.SetInt("Gems", byClose ? 3 : 4);
      prefs.SaveIfDirty();
      prefs.SetString("AppVersionKey", "1.4");
      if (byClose) prefs.Close();
    }
    Prefs next(temp.Path);
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"AppVersionKey", "Gems"}));
    EXPECT_EQ(next.GetInt("Gems"), byClose ? 3 : 4);
    // Also shows that no temporary file is left beside the store once it has shut down.
    EXPECT_EQ(temp.List(), std::vector<std::string>{"prefs.json"});
  }
}

// Kinds are never converted, not even between numbers: Coins holds the int 5, yet reading it as a
// float gives the default 7.0f. Where a call passes no default, the result is an empty text or
// zero.
TEST_F(PrefsTest, ReadingAKeyAsAnotherKindGivesTheDefault) {
  Prefs prefs(temp.Path);
  prefs.SetInt("Coins", 5);
  prefs.SetFloat("Volume", 1.5f);
  prefs.SetString("AppVersionKey", "1.0");

  EXPECT_EQ(prefs.GetFloat("Coins", 7.0f), 7.0f);
  EXPECT_EQ(prefs.GetString("Coins", "d"), "d");
  EXPECT_EQ(prefs.GetInt("Volume", 3), 3);
  EXPECT_EQ(prefs.GetString("Volume"), "");
  EXPECT_EQ(prefs.GetInt("AppVersionKey", 4), 4);
  EXPECT_EQ(prefs.GetFloat("AppVersionKey"), 0.0f);
  EXPECT_EQ(prefs.GetInt("Missing", 9), 9);
  EXPECT_FALSE(prefs.HasKey("Missing"));
  EXPECT_TRUE(prefs.HasKey("Coins") && prefs.HasKey("Volume") && prefs.HasKey("AppVersionKey"));

  // A write of another kind takes the key over.
  prefs.SetString("Coins", "many");
  EXPECT_EQ(prefs.GetKind("Coins"), PrefKind::Text);
  EXPECT_EQ(prefs.GetInt("Coins", -1), -1);
}

TEST_F(PrefsTest, DeletionsAreKeptAcrossARestart) {
  {
    Prefs prefs(temp.Path);
    prefs.SetInt("CurrentSceneInd", 3);
    prefs.SetInt("LastSceneInd", 2);
    prefs.SetString("AppVersionKey", "1.0");
  }
  {
    // Nothing is set in this run, so the deletion alone must count as a change that gets written.
    Prefs prefs(temp.Path);
    prefs.DeleteKey("LastSceneInd");
  }
  {
    Prefs prefs(temp.Path);
    EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"AppVersionKey", "CurrentSceneInd"}));
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Keys().empty());
  }
  Prefs restarted(temp.Path);
  EXPECT_TRUE(restarted.Keys().empty());
  EXPECT_FALSE(restarted.HasKey("CurrentSceneInd"));
  EXPECT_EQ(restarted.GetInt("CurrentSceneInd", -1), -1);
}

TEST_F(PrefsTest, ListsKeysInOrderWithTheirKindAndText) {
  Prefs prefs(temp.Path);
  prefs.SetString("b", "text value");
  prefs.SetFloat("c", 0.1f);
  prefs.SetInt("a", -42);
  // The keys were set as b, c, a, so the sorted result does not come from the order of insertion.
  EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"a", "b", "c"}));

  struct Case {
    const char* Key;
    PrefKind Kind;
    const char* KindName;
    std::optional<std::string> Text;
  };
  // The float prints as "0.1", not as the longer digits of its widened double value. The absent
  // key gives no text at all, which keeps it apart from a key that holds an empty text.
  const Case cases[] = {{"a", PrefKind::Int, "int", "-42"},
                        {"b", PrefKind::Text, "text", "text value"},
                        {"c", PrefKind::Float, "float", "0.1"},
                        {"z", PrefKind::None, "none", std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(prefs.GetKind(c.Key), c.Kind) << c.Key;
    EXPECT_EQ(Prefs::KindName(prefs.GetKind(c.Key)), c.KindName) << c.Key;
    EXPECT_EQ(prefs.GetValueText(c.Key), c.Text) << c.Key;
  }
}

// Game code writes some keys every frame; only a real change may cost a disk write.
TEST_F(PrefsTest, RewritingTheSameValueDoesNotSave) {
  {
    Prefs prefs(temp.Path);
    prefs.SetInt("Coins", 5);
    prefs.SetFloat("Nan", std::numeric_limits<float>::quiet_NaN());
  }
  Prefs prefs(temp.Path);
  // With the file gone, its reappearance is the sign that a write took place.
  fs::remove(StorePath());
  prefs.SetInt("Coins", 5);
  // A plain == would see every rewrite of NaN as a change, because NaN never equals itself.
  prefs.SetFloat("Nan", std::numeric_limits<float>::quiet_NaN());
  prefs.DeleteKey("Missing");
  prefs.SaveIfDirty();
  prefs.WaitForWrites();
  EXPECT_FALSE(fs::exists(StorePath()));

  // A real change brings the file back, which shows that the earlier silence was not a store
  // unable to write.
  prefs.SetInt("Coins", 6);
  prefs.SaveIfDirty();
  prefs.WaitForWrites();
  EXPECT_TRUE(fs::exists(StorePath()));
}

TEST_F(PrefsTest, PendingChangesAreWrittenWhenClosedOrMovedToAnotherFolder) {
  TempFolder other;
  Prefs prefs(temp.Path);
  prefs.SetInt("Coins", 10);
  // Load writes the pending Coins = 10 to the old folder before it switches to the new one and
  // drops the values in memory.
  prefs.Load(other.Path);
  EXPECT_EQ(Prefs(temp.Path).GetInt("Coins"), 10);
  EXPECT_FALSE(prefs.HasKey("Coins")) << "Load replaces the values";

  prefs.SetInt("Coins", 20);
  prefs.Close();
  EXPECT_EQ(Prefs(other.Path).GetInt("Coins"), 20);
  EXPECT_EQ(prefs.GetInt("Coins"), 20) << "values stay readable after Close";
  // After Close a change still lands in memory, but it has no file to go to, so the other folder
  // keeps 20.
  prefs.SetInt("Coins", 30);
  prefs.SaveIfDirty();
  EXPECT_EQ(Prefs(other.Path).GetInt("Coins"), 20) << "a closed store writes nowhere";
}

struct DamagedCase {
  // Also becomes the end of the generated test's name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* Name;
  std::string Bytes;
};

// Named, so that a failing case prints its name rather than the bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.Name; }

class DamagedStoreTest : public PrefsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideReportedOnceAndDefaultsUsed) {
  const std::string bytes = GetParam().Bytes;
  WriteRaw(StorePath(), bytes);
  LogCapture log;
  Prefs prefs(temp.Path);

  EXPECT_TRUE(prefs.Keys().empty());
  // Stops the test here if the count is wrong, because the next check indexes the first error.
  ASSERT_EQ(log.Errors.size(), 1u);
  EXPECT_NE(log.Errors[0].find(StorePath()), std::string::npos) << log.Errors[0];
  EXPECT_FALSE(fs::exists(StorePath()));
  // The damaged file is renamed with its bytes intact, so its content can still be recovered, and
  // the store goes on with an empty file of its own.
  EXPECT_EQ(ReadRaw(StorePath() + ".damaged"), bytes);

  prefs.SetInt("Coins", 1);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(temp.Path).GetInt("Coins"), 1);
}

// In these cases the file as a whole is unusable, unlike a store with a few bad entries. The
// number 1e400 is beyond the largest double, about 1.8e308, so it spoils the whole document,
// whereas 1e300 elsewhere only costs its own entry. A hundred thousand open brackets would exhaust
// the stack of a parser that recurses without a depth limit.
INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedStoreTest,
    ::testing::Values(DamagedCase{"Empty", ""},
                      DamagedCase{"Truncated", R"({"version": 1, "entries": {"Coins": {"int": 1)"},
                      DamagedCase{"Binary", std::string("\xff\xfe\0\x01", 4)},
                      DamagedCase{"TopLevelArray", "[1, 2]"},
                      DamagedCase{"NoVersion", R"({"entries": {}})"},
                      DamagedCase{"VersionIsText", R"({"version": "1", "entries": {}})"},
                      DamagedCase{"UnknownVersion", R"({"version": 2, "entries": {}})"},
                      DamagedCase{"EntriesNotAnObject", R"({"version": 1, "entries": []})"},
                      DamagedCase{"NoEntries", R"({"version": 1})"},
                      DamagedCase{"NumberTooLargeForADouble",
                                  R"({"version": 1, "entries": {"Coins": {"float": 1e400}}})"},
                      DamagedCase{"NestedTooDeep", R"({"version": 1, "entries": {"Coins": )" +
                                                       std::string(100000, '[') + "]}}"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each round finds the earlier copies still there, so the new one takes the next free suffix
// instead of overwriting them.
TEST_F(PrefsTest, EveryDamagedStoreIsKept) {
  for (const char* bytes : {"first {", "second {", "third {"}) {
    WriteRaw(StorePath(), bytes);
    LogCapture log;
    Prefs prefs(temp.Path);
  }
  EXPECT_EQ(ReadRaw(StorePath() + ".damaged"), "first {");
  EXPECT_EQ(ReadRaw(StorePath() + ".damaged.1"), "second {");
  EXPECT_EQ(ReadRaw(StorePath() + ".damaged.2"), "third {");
}

TEST_F(PrefsTest, BadEntriesAreSkippedAndTheOthersKept) {
  // Three of the eleven entries are good, including a float written as the whole number 2.
  // IntTooLarge is 2^32, and 1e300 fits a double but not a float, whose limit is about 3.4e38.
  // TwoKinds is refused because nothing says which of its values would win.
  WriteRaw(StorePath(), R"({
    "version": 1,
    "entries": {
      "Coins": { "int": 120 },
      "Volume": { "float": 2 },
      "AppVersionKey": { "text": "1.4" },
      "IntAsText": { "int": "12" },
      "IntWithFraction": { "int": 1.5 },
      "IntTooLarge": { "int": 4294967296 },
      "FloatTooLarge": { "float": 1e300 },
      "TextAsNumber": { "text": 3 },
      "BareNumber": 5,
      "UnknownKind": { "bool": true },
      "TwoKinds": { "int": 1, "text": "1" }
    }
  })");
  LogCapture log;
  Prefs prefs(temp.Path);

  EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"AppVersionKey", "Coins", "Volume"}));
  EXPECT_EQ(prefs.GetInt("Coins"), 120);
  EXPECT_EQ(prefs.GetFloat("Volume"), 2.0f);
  EXPECT_EQ(prefs.GetString("AppVersionKey"), "1.4");
  const char* skipped[] = {"IntAsText",    "IntWithFraction", "IntTooLarge", "FloatTooLarge",
                           "TextAsNumber", "BareNumber",      "UnknownKind", "TwoKinds"};
  // One error for each skipped entry, in no required order; the loop below looks for a line that
  // holds both the quoted key and the file's path.
  ASSERT_EQ(log.Errors.size(), std::size(skipped));
  for (const char* key : skipped) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    bool named = false;
    for (const std::string& line : log.Errors) {
      named |= line.find(quoted) != line.npos && line.find(StorePath()) != line.npos;
    }
    EXPECT_TRUE(named) << key;
  }
  EXPECT_TRUE(fs::exists(StorePath())) << "a store with bad entries is not set aside";
}

TEST_F(PrefsTest, FailedSaveIsReportedOncePerChange) {
  // A file where the data folder should be makes every save fail.
  WriteRaw(temp / "blocker", "");
  LogCapture log;
  {
    // A folder cannot be created beneath a regular file, so this fails even for a user with full
    // rights.
    Prefs prefs(temp / "blocker/data");
    prefs.SetInt("Coins", 1);
    for (int frame = 0; frame < 5; ++frame) prefs.SaveIfDirty();
    // Errors arrive from the writer's thread, so the count is read only after the wait.
    prefs.WaitForWrites();
    // A failed change stays dirty but is not tried again every frame; only a new change, an
    // explicit Save or the destructor makes another attempt. That gives the counts 1, 2, 3 and 4.
    EXPECT_EQ(log.Errors.size(), 1u);
    EXPECT_TRUE(prefs.IsDirty());

    prefs.SetInt("Coins", 2);
    for (int frame = 0; frame < 5; ++frame) prefs.SaveIfDirty();
    prefs.WaitForWrites();
    EXPECT_EQ(log.Errors.size(), 2u);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Errors.size(), 3u);
  }
  EXPECT_EQ(log.Errors.size(), 4u) << "the destructor still tries the pending change";
}

TEST_F(PrefsTest, LoadRemovesTemporariesOfDeadWritersOnly) {
  const pid_t dead = ::fork();
  ASSERT_NE(dead, -1);
  // _exit leaves the child without running the exit handlers and buffers it copied from the test
  // process. The parent must then reap it, because an unreaped child still counts as an existing
  // process.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadTemporary = StorePath() + ".tmp-" + std::to_string(dead);
  // The parent process stays alive during the test, so its number stands for a writer that may
  // still be busy.
  const std::string liveTemporary = StorePath() + ".tmp-" + std::to_string(::getppid());
  WriteRaw(deadTemporary, "half a sa");
  WriteRaw(liveTemporary, "in progress");

  Prefs prefs(temp.Path);
  EXPECT_FALSE(fs::exists(deadTemporary));
  EXPECT_TRUE(fs::exists(liveTemporary));
}

TEST_F(PrefsTest, GlobalStoreLivesInTheGlobalDataFolder) {
  Folders::Global().SetDataFolder(temp / "data");
  Prefs& global = Prefs::Global();
  EXPECT_EQ(&global, &Prefs::Global());
  EXPECT_EQ(global.GetFilePath(), temp / "data/prefs.json");
  global.SetInt("Coins", 3);
  // The global store is not destroyed within this test, so Close is what brings the value to disk
  // while the scratch folder still exists.
  global.Close();
  EXPECT_EQ(Prefs(temp / "data").GetInt("Coins"), 3);
}

}  // namespace
}  // namespace engine
