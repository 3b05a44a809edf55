// Validation of the follower list: until the finish nobody is listed twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/product_specific_level_manager.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Lists one follower a second time on a level whose finish has not started and checks that the
// world's invariant search returns exactly one message, naming the component, its object and the
// follower by path.
TEST(FollowerListValidation, AFollowerListedTwiceBeforeTheFinishIsReported) {
  test::TestWorld w;
  w.World.SetValidateEveryFrame(false);
  auto* level = w.Make("App")->AddComponent<CProductSpecificLevelManager>();
  engine::SceneObject* follower = w.Make("Follower");
  level->AddFollowerToList(follower);
  // A second, different follower shows that two entries alone break nothing.
  level->AddFollowerToList(w.Make("Other"));
  EXPECT_TRUE(w.World.FindBrokenInvariants().empty());

  level->AddFollowerToList(follower);
  const std::vector<std::string> broken = w.World.FindBrokenInvariants();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0],
            "CProductSpecificLevelManager on \"/App\": follower \"/Follower\" is listed twice");
}

}  // namespace
}  // namespace entourage
