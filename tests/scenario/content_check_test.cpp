// The shipped content loads clean: every scene, prefab and data asset, with every type the
// game registers, every reference resolved and every scene of the build list present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_setup.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"

namespace entourage {
namespace {

TEST(ShippedContent, EveryFileLoadsWithoutAnError) {
  engine::World world(ENTOURAGE_CONTENT_DIR);
  RegisterAllTypes();
  std::vector<std::string> errors;
  for (const engine::LoadError& e : world.GetContent().CheckAll()) errors.push_back(e.Format());
  EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
  EXPECT_GE(world.GetContent().GetBuildList().size(), 15u);
}

}  // namespace
}  // namespace entourage
