// A level played headless through the shipped content stores the expected records, from the
// app launch to the level's completion, in order.
#include "autoplay/autoplay_report.h"
#include "autoplay/autoplay_run.h"
#include "platform/storage/folders.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// Plays one level through the autoplay run with its data folder pointed at a fresh directory, then
// reads the event store left there. Each record is flattened into one line of text, made of the
// SDK, the operation and a few fields when present. The lines are then compared, in order, with
// the expected start of the session.
TEST(PlayedLevel, StoresTheRecordsFromAppLaunchToLevelComplete) {
  const std::string folder = FreshFolder("entourage-played");
  AutoplayOptions options;
  options.Levels = 1;
  options.DataDir = folder;
  SAutoplayReport report;
  // An ASSERT, since without a successful run there is no record list worth comparing.
  ASSERT_EQ(RunAutoplay(options, report), 0);
  std::vector<std::string> seen;
  for (const engine::EventRecord& r :
       engine::EventStore::Read(folder + "/" + engine::EventStore::kFileName)) {
    // A record with an id becomes, for example, gameanalytics design
    // levelloaded:level_1:reallevel_1; one without these fields stays at two words, such as
    // attribution start.
    std::string line = r.Sdk + " " + r.Operation;
    if (r.Fields.contains("id")) line += " " + r.Fields["id"].get<std::string>();
    if (r.Fields.contains("status")) line += " " + r.Fields["status"].get<std::string>();
    if (r.Fields.contains("name")) line += " " + r.Fields["name"].get<std::string>();
    if (r.Fields.contains("action"))
      line += " " + r.Fields["action"].get<std::string>() + " " +
              r.Fields["adType"].get<std::string>() + " " +
              r.Fields["placement"].get<std::string>();
    seen.push_back(line);
  }
  const std::vector<std::string> expected = {
      "gameanalytics initialize",
      "appevents initialize",
      "gameanalytics design applaunched:level_1:reallevel_1",
      "attribution start",
      "appevents activateApp",
      "gameanalytics design levelloaded:level_1:reallevel_1",
      "gameanalytics progression Start",
      "appevents logEvent level_started",
      "gameanalytics ad Request Banner GenericBanner",  // the ads manager, through the hub
      "gameanalytics progression Complete",
      "appevents logEvent level_complete",
      "gameanalytics design levelplaytime:level_1:reallevel_1:iswin_True",
  };
  // Must stop the test when too few records exist, because the iterator range below would run past
  // the end. Further records after the expected ones are allowed.
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + expected.size()), expected);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace entourage::test
