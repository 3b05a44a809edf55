// Authored faults in motion content are reported when the content is checked, each with its
// file, object path and field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "motion/register.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"

namespace entourage {
namespace {

// Writes a small content tree with bad values to a temporary directory, checks it through a world,
// and searches the joined error text for the path and field of each fault. The motion, render and
// physics types are registered first, because the scene names components from all three.
TEST(MotionContentCheckTest, BadSplinesSectionsWidthsSpeedsAndStepsAreReportedWithTheirPlace) {
  RegisterMotionTypes();
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  // The process id keeps parallel runs apart, and the removal below clears anything left under the
  // same id.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("entourage-motion-check-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the world reads it.
  std::ofstream(dir / "build.json") << R"({"scenes": ["Bad"]})";
  std::ofstream(dir / "scenes/Bad.json") << R"({"objects": [
    {"name": "Track", "components": [{"type": "ClosedSpline", "ControlPoints": [[0, 0, 0], [1, 0, 0]]}]},
    {"name": "Map", "components": [{"type": "CSplineObjectMap", "Spline": "/Track:ClosedSpline",
                                    "ForwardDivisionCount": 0, "Filters": [1], "FiltersTag": []}]},
    {"name": "Rail", "components": [{"type": "PolylineRenderer"}, {"type": "CLineRendererTileTexture", "LineWidth": 0}]},
    {"name": "Missile", "components": [{"type": "CHommingGuidance", "MaxSpeed": 0}]},
    {"name": "Laser", "components": [{"type": "CLaserEmitter", "StepMeter": 0}]}
  ]})";
  std::string all;
  {
    // The inner scope ends the world before its directory is removed; the errors outlive it as
    // text.
    engine::World world(dir.string());
    for (const engine::LoadError& e : world.GetContent().CheckAll()) all += e.Format() + "\n";
  }
  std::filesystem::remove_all(dir);
  // Searching for substrings leaves the order of errors, and any further ones, free to change.
  for (const char* expected : {"\"/Track\": field \"ClosedSpline.ControlPoints\"",
                               "\"/Map\": field \"CSplineObjectMap.ForwardDivisionCount\"",
                               "\"/Map\": field \"CSplineObjectMap.FiltersTag\"",
                               "\"/Rail\": field \"CLineRendererTileTexture.LineWidth\"",
                               "\"/Missile\": field \"CHommingGuidance.MaxSpeed\"",
                               "\"/Laser\": field \"CLaserEmitter.StepMeter\""}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  EXPECT_NE(all.find("scenes/Bad.json"), std::string::npos) << all;
}

}  // namespace
}  // namespace entourage
