/*
 * Drives the scene manager through whole app launches and checks which scene comes up, which
 * counters move and what is stored. SetUp writes a build list, small level scenes and a start-up
 * scene whose manager carries the configured sequence; a test may rewrite that scene before
 * calling Launch. Launch reloads the store, loads the start-up scene and runs a frame, after which
 * the manager has normally moved on to a level. Next then advances one move at a time. Three kinds
 * of index occur: build number, configured entry and position in the working list, and they do not
 * agree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/persistence_fixture.h"
#include "app/pref_key_manager.h"
#include "app/scene_flow_partners.h"
#include "app/scene_manager_base.h"
#include "app/screen_resolution.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/register.h"
#include "platform/engine/content.h"
#include "platform/xml/xml_document.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

// Sits after the manager in the start-up scene: it must be created like everything else.
class CStartupNeighbour : public engine::Component {
  ENGINE_TYPE(CStartupNeighbour)
 public:
  static inline int Created = 0;
  void OnCreate() override { ++Created; }
};

// Gives the level-index test control over the level inside the current scene. The value is
// zero-based: 0 means the scene's first level.
class CFakeLevelManager : public engine::Component, public ILevelInSceneProvider {
  ENGINE_TYPE(CFakeLevelManager)
 public:
  int LevelInScene = 0;
  int GetLevelInScene() const override { return LevelInScene; }
};

// Keeps the reports in call order, so comparing the whole list also catches a duplicate or an
// unexpected one.
class CFakeAnalytics : public engine::Component, public ISceneAnalytics {
  ENGINE_TYPE(CFakeAnalytics)
 public:
  std::vector<std::string> Reports;
  void LogAppLaunched() override { Reports.push_back("launched"); }
  void LogSpecialLevelStart(std::string_view scene_name) override {
    Reports.push_back("special " + std::string(scene_name));
  }
};

// Keeps reporting 1080 x 1920 whatever was requested, and records the requests in order so that a
// test can tell "applied again" from "not applied".
class FakeScreen final : public IScreenResolution {
 public:
  int GetWidth() const override { return 1080; }
  int GetHeight() const override { return 1920; }
  void SetResolution(int width, int height, bool full_screen) override {
    Requests.push_back({width, height});
    FullScreen = full_screen;
  }
  std::vector<std::pair<int, int>> Requests;
  bool FullScreen = false;
};

// The start-up scene and four levels; the specials and the bonus scene are in the build
// list (before the levels, so build numbers and sequence positions differ) for the tests
// that configure them.
constexpr const char* kFourLevels =
    R"({"SceneName": "Startup"}, {"SceneName": "Level1"}, {"SceneName": "Level2"}, {"SceneName": "Level3"},
       {"SceneName": "Level4"})";
// Special1 is configured entry 5, counting Startup as 0; that is the index special-scene requests
// pass. In the working list it moves behind Bonus1.
constexpr const char* kWithSpecialAndBonus =
    R"({"SceneName": "Startup"}, {"SceneName": "Level1"}, {"SceneName": "Level2"}, {"SceneName": "Level3"},
       {"SceneName": "Level4"},
       {"SceneName": "Special1", "SceneType": "Special", "HumanReadableName": "Treasure Room"},
       {"SceneName": "Bonus1", "SceneType": "Bonus", "HumanReadableName": "Bonus Round"})";

class SceneSequenceTest : public test::PersistenceTest {
 protected:
  // Types are registered before any launch because the scene files name their components by type.
  void SetUp() override {
    PersistenceTest::SetUp();
    RegisterFoundationTypes();
    engine::TypeRegistry::Global().Register<CStartupNeighbour>();
    // A scene's place here is its build number: Startup 0, Special1 1, Special2 2, Level1 3, up to
    // Level4 6 and Bonus1 7.
    Content.Write(
        "build.json",
        R"({"scenes": ["Startup", "Special1", "Special2", "Level1", "Level2", "Level3", "Level4", "Bonus1"]})");
    for (const char* name :
         {"Special1", "Special2", "Level1", "Level2", "Level3", "Level4", "Bonus1"})
      Content.Write(std::string("scenes/") + name + ".json",
                    R"({"objects": [{"name": "LevelRoot"}]})");
    WriteStartup(kFourLevels);
  }
  void TearDown() override {
    Run.reset();
    PersistenceTest::TearDown();
  }

  // `extra`: more manager fields, as JSON members.
  void WriteStartup(const std::string& entries, const std::string& extra = "") {
    // The bus comes before the manager and the neighbour after it. The file is read at launch, so
    // rewriting it affects the next Launch and not the running world.
    Content.Write("scenes/Startup.json", R"({"objects": [
      {"name": "Bus", "components": [{"type": "CSubjectCreator"}]},
      {"name": "SceneManager", "components": [{"type": "CProductSpecificSceneManager", )" +
                                             (extra.empty() ? "" : extra + ", ") +
                                             R"("SceneConfigEntries": [)" + entries + R"(]}]},
      {"name": "Neighbour", "components": [{"type": "CStartupNeighbour"}]}
    ]})");
  }

  // One launch of the app over the same data folder: the store is read back from disk and
  // a fresh world loads the start-up scene and runs its first frame.
  void Launch(const std::function<void(engine::World&)>& before = {}) {
    // The old world, with its manager, goes before the store is read again, so the new run starts
    // from the disk alone.
    Run.reset();
    Relaunch();
    Run = std::make_unique<TestWorld>(Content.Path);
    // Runs when the world exists but no scene is loaded, which is the moment to add services and
    // objects the manager has to find during start-up.
    if (before) before(Run->World);
    // A failed ASSERT leaves Launch but not the calling test, so tests that depend on the manager
    // check for it themselves or fail on first use.
    ASSERT_TRUE(Run->World.LoadSceneNow("Startup"));
    Run->Step();
  }
  // Needs a completed Launch. Call it afresh after another one, because the earlier manager is
  // gone with its world.
  CSceneManagerBase& Manager() { return *CSceneManagerBase::Instance; }
  std::string Scene() { return Run->World.GetActiveSceneName(); }
  // LoadNextScene makes the request, and the Step gives the load a frame to happen before the
  // scene name is read.
  std::string Next() {
    Manager().LoadNextScene();
    Run->Step();
    return Scene();
  }
  static int StoredInt(std::string_view key) { return CPrefKeyManager::GetIntOr(key, -999); }

  std::unique_ptr<TestWorld> Run;
};

// Position 0 is the start-up scene, so the sequence runs 1, 2, 3, 4 and wraps to 1, not 0.
// RegularSceneCount still includes Startup, hence 5 for four levels. LoopCount rises on the
// wrapping move itself, and the four moves make four levels played.
TEST_F(SceneSequenceTest, FirstRunPlaysTheLevelsInOrderThenLoopsBackToTheFirst) {
  Launch();
  ASSERT_TRUE(CSceneManagerBase::Instance);
  EXPECT_EQ(CStartupNeighbour::Created, 1);
  EXPECT_EQ(Manager().RegularSceneCount, 5);
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Manager().GetLastSceneInd(), 1);
  EXPECT_TRUE(Manager().GetIsSessionStart());
  EXPECT_EQ(Next(), "Level2");
  EXPECT_EQ(Next(), "Level3");
  EXPECT_EQ(Next(), "Level4");
  EXPECT_EQ(Manager().LoopCount, 0);
  EXPECT_EQ(Next(), "Level1");
  EXPECT_EQ(Manager().CurrentSceneInd, 1);
  EXPECT_EQ(Manager().LoopCount, 1);
  EXPECT_EQ(Manager().GetTotalUniqueLevelPlayed(), 4);
  EXPECT_EQ(Manager().GetTotalLevelPlayedInSession(), 4);
  // Saved with the move, before the new scene started.
  EXPECT_EQ(StoredInt("CurrentSceneInd"), 1);
  EXPECT_EQ(StoredInt("LoopCount"), 1);
  EXPECT_EQ(StoredInt("LastSceneInd"), 1);
  EXPECT_EQ(StoredInt("TotalUniqueLevelPlayed"), 4);
  EXPECT_EQ(StoredInt("scene_name_Level2_CurrentShowupCount"), 1);
  EXPECT_EQ(StoredInt("SceneLevelCounts7"), 0);  // one slot per build-list scene
  // The manager survived every load.
  EXPECT_EQ(Run->World.FindObjectsOfType<CSceneManagerBase>().size(), 1u);
}

// The stored IsPreviousLevelCompleted flag decides what a launch does. Unset, the saved level is
// loaded again and no counter moves; set, the launch makes a normal move from 2 to 3, raises the
// unique count from 1 to 2 and clears the flag. The last launch therefore replays Level3 instead
// of moving on again.
TEST_F(SceneSequenceTest, QuittingOnAResultScreenMovesOnAtTheNextLaunchQuittingInPlayReplays) {
  Launch();
  EXPECT_EQ(Next(), "Level2");

  Launch();  // quit during play
  EXPECT_EQ(Scene(), "Level2");
  EXPECT_TRUE(Manager().GetIsSessionStart());  // loaded directly: the loading screen shows
  EXPECT_EQ(Manager().GetTotalUniqueLevelPlayed(), 1);
  // Stored at once, without waiting for a move, because the app may be closed while the result
  // screen is showing.
  Manager().SetIsPreviousLevelCompleted(true);  // the level ended (won or failed)
  EXPECT_EQ(StoredInt("IsPreviousLevelCompleted"), 1);

  Launch();  // quit on the result screen
  EXPECT_EQ(Scene(), "Level3");
  EXPECT_FALSE(Manager().GetIsSessionStart());  // moved on through a counted move
  EXPECT_EQ(Manager().GetTotalUniqueLevelPlayed(), 2);
  EXPECT_EQ(StoredInt("IsPreviousLevelCompleted"), 0);

  Launch();
  EXPECT_EQ(Scene(), "Level3");
}

TEST_F(SceneSequenceTest, AfterTheFirstLoopEachMovePicksAtRandomButNeverTheSceneJustPlayed) {
  WriteStartup(kFourLevels, R"("IsRandomSceneLoadAfterLevelLoop": true)");
  Launch();
  // Random picking is switched on, yet the first pass still has to run in order.
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Next(), "Level2");
  EXPECT_EQ(Next(), "Level3");
  EXPECT_EQ(Next(), "Level4");
  std::set<int> seen;
  // Starts at 4, the level that ended the first pass, so the first random pick is also checked for
  // a repeat.
  int previous = Manager().GetLastSceneInd();
  for (int move = 0; move < 60; ++move) {
    Next();
    const int played = Manager().GetLastSceneInd();
    // Position 0 would be the start-up scene, so the valid picks are 1 to 4.
    ASSERT_GE(played, 1);
    ASSERT_LE(played, 4);
    ASSERT_NE(played, previous) << "move " << move;
    EXPECT_EQ(Manager().LastFoundSceneInd, played);
    EXPECT_EQ(Scene(), Manager().GetCurrentLevelName());
    seen.insert(played);
    previous = played;
  }
  // With three candidates per move, a level staying unseen through 60 even picks has a chance of
  // about (2/3)^60, far too small to make this check flaky.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_GE(Manager().LoopCount, 1);
}

TEST_F(SceneSequenceTest, AnEntryShownItsMaximumIsSkippedAndLeavesTheLevelNumbering) {
  WriteStartup(
      R"({"SceneName": "Startup"}, {"SceneName": "Level1"}, {"SceneName": "Level2", "MaxShowupCount": 1},
                  {"SceneName": "Level3"}, {"SceneName": "Level4"})");
  Launch();
  EXPECT_EQ(Next(), "Level2");
  EXPECT_EQ(Next(), "Level3");
  EXPECT_EQ(Next(), "Level4");
  EXPECT_EQ(Next(), "Level1");
  ASSERT_EQ(Manager().LoopCount, 1);
  // Level2 had its one showing in the first pass, so the move after Level1 passes over it. The
  // counter still advances by a single position, from 1 to 2, while the scene loaded is Level3.
  EXPECT_EQ(Next(), "Level3");
  // Counter at 2, one loop done: Level1 before it, three levels per loop, Level2 gone.
  EXPECT_EQ(Manager().CurrentSceneInd, 2);
  EXPECT_EQ(Manager().GetLevelIndex(), 1 + 1 + 3 * 1);
  // Eight moves cover the three remaining levels more than twice, so Level2 would have had its
  // turn again.
  for (int move = 0; move < 8; ++move) EXPECT_NE(Next(), "Level2");
  Launch();  // the showup count is persisted
  for (int move = 0; move < 4; ++move) EXPECT_NE(Next(), "Level2");
}

// The index adds the levels of the scenes before the position, the one-based level inside the
// scene, and a full pass of levels per completed loop. The start-up slot at position 0 adds
// nothing.
TEST_F(SceneSequenceTest, LevelIndexSumsTheLevelsBeforeThePositionAndPerLoop) {
  Launch();
  // Added after the start-up frame, so the manager has to pick up a provider that appears later.
  auto* level_manager = Run->Make("LevelManager")->AddComponent<CFakeLevelManager>();
  struct Case {
    int Loops;
    int Current;
    std::vector<int> Counts;  // per working-list position
    int LevelInScene;
    int Expected;
  };
  // Fourth case: the scene before position 2 has 3 levels, LevelInScene 2 is the third level, and
  // one loop is worth 3 + 2 + 1 + 1 = 7, which gives 3 + 3 + 7 = 13. In the last case a loop is
  // worth 36 levels, so the product goes far beyond an int and has to clamp.
  const Case cases[] = {
      {2, 3, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 2 + 1 + 4 * 2},  // counts of 0 count as one level
      {0, 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 1},
      {0, 3, {0, 3, 2, 0, 0, 0, 0, 0}, 1, 3 + 2 + 2},
      {1, 2, {0, 3, 2, 0, 0, 0, 0, 0}, 2, 3 + 3 + (3 + 2 + 1 + 1)},
      {2147483647, 4, {0, 9, 9, 9, 9, 0, 0, 0}, 0, 2147483647},  // saturates, never wraps
  };
  for (const Case& c : cases) {
    Manager().LoopCount = c.Loops;
    Manager().CurrentSceneInd = c.Current;
    Manager().SceneLevelCounts = c.Counts;
    level_manager->LevelInScene = c.LevelInScene;
    EXPECT_EQ(Manager().GetLevelIndex(), c.Expected) << c.Loops << " loops, position " << c.Current;
  }
  // The Step gives the destruction a frame to complete before the index is asked for without a
  // provider.
  Run->World.Destroy(&level_manager->GetSceneObject());
  Run->Step();
  Manager().LoopCount = 0;
  Manager().CurrentSceneInd = 2;
  Manager().SceneLevelCounts.assign(8, 0);
  EXPECT_EQ(Manager().GetLevelIndex(), 2);  // no level manager: the scene's first level
}

// The slot is chosen by the sequence counter, here 2 after one move, and not by the build number,
// which for Level2 is 4.
TEST_F(SceneSequenceTest, LevelCountGoesToTheCounterSlotAndIsPersisted) {
  Launch();
  Next();
  Manager().SetCurrentSceneLevelCount(3);
  EXPECT_EQ(Manager().SceneLevelCounts[2], 3);
  Next();
  EXPECT_EQ(StoredInt("SceneLevelCounts2"), 3);
  Launch();
  EXPECT_EQ(Manager().SceneLevelCounts[2], 3);
  LogCapture log;
  // There are eight slots, one per build-list scene. A position outside them is logged instead of
  // being used as an index.
  Manager().CurrentSceneInd = 99;
  Manager().SetCurrentSceneLevelCount(1);
  EXPECT_TRUE(log.Contains("SetCurrentSceneLevelCount: position 99 has no level-count slot"));
}

// A special scene is a detour: the counter stays at 2 and neither played count changes, so the
// move after it loads Level2 again. A bonus scene, in contrast, holds an ordinary place in the
// sequence, after Level4, and the loop is complete only once it has been played.
TEST_F(SceneSequenceTest, ASpecialSceneIsPlayedOnRequestThenTheInterruptedLevelAgain) {
  WriteStartup(kWithSpecialAndBonus);
  Launch();
  // Startup, four levels and the bonus scene. The special scene is left out and sorted to the end,
  // although it is configured before the bonus.
  EXPECT_EQ(Manager().RegularSceneCount, 6);
  EXPECT_EQ(Manager().SortedSceneConfigEntries.back()->SceneName, "Special1");
  EXPECT_EQ(Next(), "Level2");
  const int unique_before = Manager().GetTotalUniqueLevelPlayed();
  const int session_before = Manager().GetTotalLevelPlayedInSession();

  Manager().SetSpecialSceneLoadRequestParams(true, 5);
  EXPECT_EQ(Next(), "Special1");
  EXPECT_TRUE(Manager().GetIsCurrentSceneSpecialLevel());
  EXPECT_FALSE(Manager().GetIsLevelFailableOrWinable());
  EXPECT_EQ(Manager().GetCurrentSceneHumanReadableName(), "Treasure Room");
  EXPECT_EQ(Manager().CurrentSceneInd, 2);
  EXPECT_EQ(Manager().GetTotalUniqueLevelPlayed(), unique_before);
  EXPECT_EQ(Manager().GetTotalLevelPlayedInSession(), session_before);
  EXPECT_EQ(StoredInt("IsPreviousSceneSpecialScene"), 1);
  // Starts as true and 0 so that the getter must overwrite both. The request is used up by the
  // move that serves it; otherwise each later move would return to the special scene.
  bool requested = true;
  int index = 0;
  Manager().GetSpecialLevelLoadRequestParams(requested, index);
  EXPECT_FALSE(requested);
  EXPECT_EQ(index, -1);

  EXPECT_EQ(Next(), "Level2");
  EXPECT_EQ(Manager().CurrentSceneInd, 2);
  EXPECT_EQ(Next(), "Level3");
  EXPECT_EQ(Next(), "Level4");
  EXPECT_EQ(Next(), "Bonus1");
  EXPECT_TRUE(Manager().GetIsCurrentSceneBonusLevel());
  EXPECT_FALSE(Manager().GetIsLevelFailableOrWinable());
  EXPECT_EQ(Manager().GetCurrentSceneHumanReadableName(), "Bonus Round");
  EXPECT_EQ(Next(), "Level1");
  EXPECT_EQ(Manager().LoopCount, 1);
}

TEST_F(SceneSequenceTest, LaunchAndSpecialLevelsAreReportedToAHubThatExists) {
  WriteStartup(kWithSpecialAndBonus);
  Launch();  // no hub anywhere: nothing to report to, nothing breaks
  CFakeAnalytics* analytics = nullptr;
  Launch([&](engine::World& world) {
    engine::SceneObject* hub = world.CreateObject("Analytics");
    // Loading a scene would otherwise take the hub down with the old one, and the pointer kept for
    // the checks would dangle.
    world.DontDestroyOnLoad(hub);
    analytics = hub->AddComponent<CFakeAnalytics>();
  });
  ASSERT_TRUE(analytics);
  Manager().SetSpecialSceneLoadRequestParams(true, 5);
  // No Step follows, so the special level has to be reported by the move itself and not once the
  // scene is running.
  Manager().LoadNextScene();
  EXPECT_EQ(analytics->Reports, (std::vector<std::string>{"launched", "special Special1"}));
}

TEST_F(SceneSequenceTest, AnUnknownSpecialSceneRequestIsLoggedAndTheSequenceGoesOn) {
  WriteStartup(kWithSpecialAndBonus);
  Launch();
  LogCapture log;
  // The configured entries run from 0 to 6, so 42 matches none. The request is dropped and the
  // move goes on in sequence; keeping it would repeat the failure on later moves.
  Manager().SetSpecialSceneLoadRequestParams(true, 42);
  EXPECT_EQ(Next(), "Level2");
  EXPECT_TRUE(log.Contains("special scene request for configured entry 42"));
  bool requested = true;
  int index = 0;
  Manager().GetSpecialLevelLoadRequestParams(requested, index);
  EXPECT_FALSE(requested);
  EXPECT_EQ(Next(), "Level3");
}

// The special scenes stand behind Level4 in the list, exactly where a search that ran on past the
// last level would look next. Once Level3 and Level4 are used up, it has to turn back to position
// 1 instead.
TEST_F(SceneSequenceTest, TheSearchWrapsOverTheLevelsNotThroughTheSpecialScenes) {
  WriteStartup(R"({"SceneName": "Startup"}, {"SceneName": "Level1"}, {"SceneName": "Level2"},
                  {"SceneName": "Level3", "MaxShowupCount": 1}, {"SceneName": "Level4", "MaxShowupCount": 1},
                  {"SceneName": "Special1", "SceneType": "Special"}, {"SceneName": "Special2", "SceneType": "Special"})");
  Launch();
  for (const char* expected : {"Level2", "Level3", "Level4", "Level1", "Level2"})
    ASSERT_EQ(Next(), expected);
  LogCapture log;
  // Level3 and Level4 are used up; Level1 comes after them, not a special scene.
  EXPECT_EQ(Next(), "Level1");
  EXPECT_FALSE(log.Contains("No more level"));
}

TEST_F(SceneSequenceTest, WithEveryLevelUsedUpAMoveLoadsThePositionItWasAskedAbout) {
  WriteStartup(R"({"SceneName": "Startup"}, {"SceneName": "Level1", "MaxShowupCount": 1},
                  {"SceneName": "Level2", "MaxShowupCount": 1})");
  Launch();
  EXPECT_EQ(Next(), "Level2");
  LogCapture log;
  EXPECT_EQ(Next(),
            "Level1");  // Level1's first showing was the start-up load, which does not count
  EXPECT_FALSE(log.Contains("No more level"));
  // Both levels have now had their counted showing. A move still has to load something, so the
  // limit gives way and the fallback is logged.
  EXPECT_EQ(Next(), "Level2");  // nothing loadable: the counter's own position
  EXPECT_EQ(log.Count("No more level to to load, just picked next one"), 1);

  // At the next start nothing is loadable either; the game still leaves the start-up scene.
  Launch();
  EXPECT_EQ(Scene(), "Level2");
  // The same capture has been running since before the previous moves, so the count includes the
  // earlier line plus at least one from this launch.
  EXPECT_GE(log.Count("No more level to to load, just picked next one"), 2);
}

// A restart counts as an attempt and as a level played in the session; the start-up load counts as
// neither, so two restarts give 2 for both. Attempts survive a relaunch, while the wish to skip
// the menu belongs to the run and starts out false again.
TEST_F(SceneSequenceTest, RestartsCountAttemptsUntilTheSceneIsLeft) {
  Launch();
  Manager().ReloadCurrentScene(true);
  Run->Step();
  Manager().ReloadCurrentScene(true);
  Run->Step();
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Manager().GetLevelAttemptCount(), 2);
  EXPECT_TRUE(Manager().GetShouldStartGamePlayImmediate());
  EXPECT_EQ(Manager().GetTotalLevelPlayedInSession(), 2);
  EXPECT_EQ(StoredInt("scene_name_Level1_AttemptCount"), 2);

  Launch();
  EXPECT_EQ(Manager().GetLevelAttemptCount(), 2);
  EXPECT_FALSE(Manager().GetShouldStartGamePlayImmediate());
  Manager().ReloadScene(7);  // no attempt counted, the menu flag untouched
  Run->Step();
  EXPECT_EQ(Manager().GetLevelAttemptCount(), 2);
  EXPECT_EQ(Next(), "Level2");
  // Leaving the level clears its stored attempts, so a later visit counts from zero.
  EXPECT_EQ(StoredInt("scene_name_Level1_AttemptCount"), 0);
  EXPECT_FALSE(Manager().GetShouldStartGamePlayImmediate());
}

TEST_F(SceneSequenceTest, ShiftBackspaceResetsTheProgressAndPublishesTheReset) {
  // Notes the number of messages and the last key. -1 marks a message without arguments, so it
  // cannot be confused with the expected subject.
  struct Listener final : IObserver {
    int Calls = 0;
    int Key = 0;
    void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override {
      ++Calls;
      Key = args ? args->GetKey() : -1;
    }
    engine::Object* ObserverObject() override { return nullptr; }
  } listener;
  Launch();
  // Five moves reach Level2 in the second pass, so position, loop count and showup counts all
  // differ from the values a reset gives them.
  for (int move = 0; move < 5; ++move) Next();
  ASSERT_EQ(Manager().LoopCount, 1);
  CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, listener, false);
  Run->Input.SetKey(engine::Key::LeftShift, true);
  Run->Input.SetKey(engine::Key::Backspace, true);
  Run->Step();
  Run->Step();  // held, not pressed again
  // The listener is a local object and was subscribed by reference, so it has to be removed before
  // the test ends.
  CSOA::Unsubscribe(CGameSubjects::ResetAllNonvolatileData, listener);
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_EQ(listener.Key, CGameSubjects::ResetAllNonvolatileData);
  EXPECT_EQ(Manager().CurrentSceneInd, 1);
  EXPECT_EQ(Manager().LoopCount, 0);
  EXPECT_EQ(Manager().GetTotalUniqueLevelPlayed(), 0);
  EXPECT_EQ(StoredInt("CurrentSceneInd"), 1);
  EXPECT_EQ(StoredInt("LastFoundSceneInd"), 1);
  EXPECT_EQ(StoredInt("scene_name_Level3_CurrentShowupCount"), 0);
  Run->Input.SetKey(engine::Key::LeftShift, false);
  Run->Input.SetKey(engine::Key::Backspace, false);
  // The reset put the counter back to position 1, so the next move goes to 2.
  EXPECT_EQ(Next(), "Level2");
}

TEST_F(SceneSequenceTest, StoredPositionsOutsideTheirRangeAreReplacedByTheFirstLevel) {
  struct Case {
    const char* Key;
    int Stored;
    bool Corrupt;
    const char* StartScene;
  };
  // The sequence has positions 0 to 4 while the build list has eight scenes, so 6 would pass a
  // check against the wrong count. A LastFoundSceneInd of 0 is refused too, since it names the
  // start-up scene. The valid 3 and 4 make sure that good values are not discarded.
  const Case cases[] = {
      {"CurrentSceneInd", 6, true, "Level1"},  // below the build-list count, past the sequence
      {"CurrentSceneInd", -2, true, "Level1"},   {"CurrentSceneInd", 3, false, "Level3"},
      {"LastSceneInd", 40, true, "Level1"},      {"LastFoundSceneInd", 0, true, "Level1"},
      {"LastFoundSceneInd", 4, false, "Level1"},
  };
  for (const Case& c : cases) {
    // Leaves a single planted key per case, so a warning can be traced to that key alone.
    engine::Prefs::Global().DeleteAll();
    CPrefKeyManager::SetKeyVal(c.Key, c.Stored);
    // Launch reads the store from disk, so the planted value has to be saved first.
    engine::Prefs::Global().Save();
    LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("Current Scene Ind maybe corrupted"), c.Corrupt ? 1 : 0)
        << c.Key << " " << c.Stored;
    EXPECT_EQ(Scene(), c.StartScene) << c.Key << " " << c.Stored;
    EXPECT_TRUE(Manager().GetIsLevelFailableOrWinable()) << c.Key << " " << c.Stored;
  }
}

TEST_F(SceneSequenceTest, SpecificSceneByBuildNumberFollowsThatScenesSequencePosition) {
  Launch();
  Manager().LoadSpecificScene(4);  // build number 4 is Level2, sequence position 2
  Run->Step();
  EXPECT_EQ(Scene(), "Level2");
  EXPECT_EQ(Manager().GetLastSceneInd(), 2);
  EXPECT_EQ(Manager().CurrentSceneInd, 2);
  EXPECT_TRUE(Manager().GetIsLevelFailableOrWinable());

  LogCapture log;
  // The scene is loaded all the same, but with no sequence position to follow, the counter and the
  // last scene stay at 2.
  Manager().LoadSpecificScene(1);  // Special1 is not configured here
  Run->Step();
  EXPECT_EQ(Scene(), "Special1");
  EXPECT_TRUE(log.Contains("build number 1 is no scene of the sequence"));
  EXPECT_EQ(Manager().GetLastSceneInd(), 2);
  EXPECT_EQ(Manager().CurrentSceneInd, 2);

  // Goes back from the kept position 2 to 1, as if the scene outside the sequence had not been
  // visited.
  Manager().LoadPreviousScene();
  Run->Step();
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Manager().CurrentSceneInd, 1);
  Manager().LoadPreviousScene();  // before the first level: the last of the working list
  Run->Step();
  EXPECT_EQ(Scene(), "Level4");
  EXPECT_EQ(Manager().GetLastSceneInd(), 4);
}

TEST_F(SceneSequenceTest, ADuplicateManagerFromAReloadedStartupSceneRemovesItself) {
  LogCapture log;
  Launch();
  engine::Ref<CSceneManagerBase> registered = CSceneManagerBase::Instance;
  // Build number 0 is the start-up scene, whose file brings a second manager, while the first one
  // has survived the earlier loads. The newcomer must give way without replacing Instance or
  // moving on from Startup.
  Manager().LoadSpecificScene(0);
  // Several frames, so the duplicate has time to remove itself and any unwanted move would show.
  Run->Step(3);
  EXPECT_EQ(CSceneManagerBase::Instance.Get(), registered.Get());
  EXPECT_EQ(Run->World.FindObjectsOfType<CSceneManagerBase>(true).size(), 1u);
  EXPECT_EQ(Scene(), "Startup");  // the duplicate did not run the start-up again
  EXPECT_TRUE(log.Contains("a scene manager is already running; this one removes itself"));
  EXPECT_EQ(Next(), "Level2");  // the sequence goes on after the last scene found
}

TEST_F(SceneSequenceTest, TheVersionSeenIsStoredAndReplacedByANewOne) {
  Launch();
  std::string stored;
  ASSERT_TRUE(CPrefKeyManager::GetKeyVal("AppVersionKey", stored));
  EXPECT_EQ(stored, "1.0.0");
  // The same data folder with a newer authored version, as after an app update; the stored "1.0.0"
  // must not win.
  WriteStartup(kFourLevels, R"("AppVersion": "1.2.0")");
  Launch();
  ASSERT_TRUE(CPrefKeyManager::GetKeyVal("AppVersionKey", stored));
  EXPECT_EQ(stored, "1.2.0");
}

// The scale works on the initial 1080 x 1920, not on the size in force: 75 % gives 810 x 1440, and
// 33.3 % then gives 359.64 x 639.36, cut to 359 x 639. Taken from 810, the second width would have
// been 269.
TEST_F(SceneSequenceTest, ResolutionScaleAppliesAPercentageOfTheInitialScreenTruncated) {
  FakeScreen* screen = nullptr;
  WriteStartup(kFourLevels, R"("ResolutionScaleIsActive": true, "ResolutionScale": 75)");
  Launch([&](engine::World& world) {
    // The world owns the service; this pointer is borrowed for the checks and is valid until the
    // next launch.
    screen = static_cast<FakeScreen*>(
        world.AddService<IScreenResolution>(std::make_unique<FakeScreen>()));
  });
  ASSERT_TRUE(screen);
  EXPECT_EQ(Manager().ScreenInitialWidth, 1080);
  ASSERT_EQ(screen->Requests.size(), 1u);
  EXPECT_EQ(screen->Requests[0], (std::pair<int, int>{810, 1440}));
  EXPECT_TRUE(screen->FullScreen);
  Manager().SetScreenResolutionPercent(33.3f);
  EXPECT_EQ(screen->Requests.back(), (std::pair<int, int>{359, 639}));
  Manager().SetScreenResolutionScale(false, 50);
  EXPECT_EQ(screen->Requests.size(), 2u);  // stored, not applied
  EXPECT_FLOAT_EQ(Manager().ResolutionScale, 50);
  LogCapture log;
  // 1e30 % of 1080 is about 1e31, which no int can hold, so the request is refused before any
  // conversion reaches the screen.
  Manager().SetScreenResolutionPercent(1e30f);
  EXPECT_EQ(screen->Requests.size(), 2u);
  EXPECT_TRUE(log.Contains("gives no usable resolution"));
}

// ---- the scene-info file ---------------------------------------------------------------------

TEST_F(SceneSequenceTest, SceneInfoFileHoldsTheConfiguredEntriesInTheirLayout) {
  WriteStartup(kWithSpecialAndBonus, R"("EnableSaveSceneInfoToFile": true)");
  LogCapture log;
  Launch();
  const std::string path = Data.Path + "/AppData/sceneinfo.xml";
  EXPECT_TRUE(log.Contains("SaveSceneInfoToFile Write Attempt: " + path));
  // The flag asks for one write and is cleared once it has been handled.
  EXPECT_FALSE(Manager().EnableSaveSceneInfoToFile);
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.Parse(Data.Read("AppData/sceneinfo.xml")));
  ASSERT_EQ(doc.GetRoot().Name(), "CSceneInfoData");
  std::vector<engine::XmlNode> entries =
      doc.Select("/CSceneInfoData/SceneConfigEntries/CSceneConfigEntry");
  ASSERT_EQ(entries.size(), 7u);  // the configured array, in configured order
  std::vector<std::string> names;
  // Collects the element names in file order, so a reordered or renamed field fails here even if
  // it could still be read back.
  for (const engine::XmlNode& child : entries[5].Children()) names.emplace_back(child.Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"SceneName", "SceneType", "MaxShowupCount",
                                      "CurrentShowupCount", "HumanReadableName", "AttemptCount"}));
  EXPECT_EQ(entries[5].SelectFirst("SceneName").InnerText(), "Special1");
  EXPECT_EQ(entries[5].SelectFirst("SceneType").InnerText(), "Special");
  // No limit is configured for this entry, and the default is the largest int, which in practice
  // means unlimited showings.
  EXPECT_EQ(entries[5].SelectFirst("MaxShowupCount").InnerText(), "2147483647");
  EXPECT_EQ(entries[6].SelectFirst("SceneType").InnerText(), "Bonus");
  EXPECT_EQ(entries[1].SelectFirst("HumanReadableName").InnerText(), "");
}

TEST_F(SceneSequenceTest, SceneInfoFileReadBackCopiesFourFieldsIntoMatchingEntries) {
  WriteStartup(kFourLevels, R"("EnableSaveSceneInfoToFile": true)");
  {
    LogCapture quiet;
    Launch();
  }
  const std::string path = Data.Path + "/AppData/sceneinfo.xml";
  std::string text = Data.Read("AppData/sceneinfo.xml");
  // Edit the written file: Level2 becomes a bonus scene shown at most 3 times, with a title
  // the read does not take; and add a scene this manager does not know.
  const std::string level2 = "<SceneName>Level2</SceneName>";
  const size_t at = text.find(level2);
  ASSERT_NE(at, std::string::npos);
  const size_t entry_end = text.find("</CSceneConfigEntry>", at);
  // Replaces from Level2's name up to its closing tag, which stays in place, so the entry remains
  // well formed.
  text.replace(
      at, entry_end - at,
      "<SceneName>Level2</SceneName><SceneType>Bonus</SceneType><MaxShowupCount>3</MaxShowupCount>"
      "<CurrentShowupCount>2</CurrentShowupCount><HumanReadableName>Ignored</HumanReadableName>"
      "<AttemptCount>9</AttemptCount>");
  // Looked up after the replacement, because that changed the length of the text and shifted later
  // offsets.
  const size_t list_end = text.find("</SceneConfigEntries>");
  text.insert(list_end, "<CSceneConfigEntry><SceneName>Nowhere</SceneName></CSceneConfigEntry>");
  Data.Write("AppData/sceneinfo.xml", text);

  LogCapture log;
  Manager().EnableLoadSceneInfoFromFile = true;
  Run->Step();
  EXPECT_FALSE(Manager().EnableLoadSceneInfoFromFile);
  // Entry 2 is Level2, after Startup and Level1. Type, maximum and showup count come from the
  // file, while the title "Ignored" and the attempt count 9 are left out.
  const CSceneConfigEntry& level2_entry = Manager().SceneConfigEntries[2];
  EXPECT_EQ(level2_entry.SceneType, ESceneType::Bonus);
  EXPECT_EQ(level2_entry.MaxShowupCount, 3);
  EXPECT_EQ(level2_entry.CurrentShowupCount, 2);
  EXPECT_EQ(level2_entry.HumanReadableName, "");
  EXPECT_EQ(level2_entry.AttemptCount, 0);
  EXPECT_TRUE(log.Contains("Scene  Loaded from file not found on CurrentList Nowhere"));
  EXPECT_TRUE(log.Contains("LoadSceneInfoFromFile Success: " + path));
}

TEST_F(SceneSequenceTest, AnUnreadableSceneInfoFileChangesNothingAndIsTriedOnce) {
  Launch();
  struct Case {
    const char* Label;
    const char* Text;  // null: no file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"malformed", "<CSceneInfoData><SceneConfigEntries><oops"},
      {"another record", "<CSomethingElse />"},
  };
  for (const Case& c : cases) {
    // Removes the folder written by the case before, so the missing case really has no file.
    std::filesystem::remove_all(Data / "AppData");
    if (c.Text) Data.Write("AppData/sceneinfo.xml", c.Text);
    LogCapture log;
    Manager().EnableLoadSceneInfoFromFile = true;
    // Three frames but one read attempt: the flag is cleared on failure as well, otherwise the
    // read would be repeated on each frame.
    Run->Step(3);
    EXPECT_FALSE(Manager().EnableLoadSceneInfoFromFile) << c.Label;
    EXPECT_FALSE(log.Contains("LoadSceneInfoFromFile Success")) << c.Label;
    EXPECT_EQ(log.Count("Read Attempt: "), 1) << c.Label;
    EXPECT_EQ(Manager().SceneConfigEntries[1].SceneName, "Level1") << c.Label;
  }
}

}  // namespace
}  // namespace entourage
