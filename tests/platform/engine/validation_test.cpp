// Validation: the engine's invariants hold through everything a frame can do to the scene,
// and a broken one is named and stops the process where it was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::TestWorld;

// Spawns, clones, re-parents and destroys from its frame tick: the churn a level's frames
// make of the tick list and the hierarchy.
class Churner : public Component {
  ENGINE_TYPE(Churner)
 public:
  int Frame = 0;
  void OnFrameTick() override {
    World& world = GetWorld();
    ++Frame;
    SceneObject* spawned = world.CreateObject("Spawned" + std::to_string(Frame));
    spawned->AddComponent<Component>();
    if (Frame % 2 == 0) world.Clone(*spawned, &GetSceneObject());
    if (Frame % 3 == 0) spawned->SetParent(&GetSceneObject());
    if (Frame % 4 == 0) world.Destroy(spawned);
    if (Frame % 5 == 0 && GetSceneObject().GetChildCount() > 0)
      GetSceneObject().GetChild(0)->SetActive(false);
  }
};

class Claims : public Component {
  ENGINE_TYPE(Claims)
 public:
  bool Broken = false;
  void ValidateInvariants(std::vector<std::string>& broken) const override {
    if (Broken) broken.push_back("Claims on \"" + GetSceneObject().GetPath() + "\": broken");
  }
};

TEST(Validation, TheInvariantsHoldThroughSpawnsClonesMovesDestroysAndSceneLoads) {
  TestWorld w;
  w.World.SetValidateEveryFrame(false);  // checked by hand below, frame by frame
  SceneObject* inactive = w.Make("Inactive");
  inactive->SetActive(false);
  inactive->AddComponent<Component>();  // not created until it is switched on
  w.Make("Churn")->AddComponent<Churner>();
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 10) inactive->SetActive(true);
    if (frame == 20) w.World.DontDestroyOnLoad(w.Make("Kept"));
    if (frame == 30)
      w.World.LoadSceneNow("Next", [](SceneObject& root) {
        root.GetWorld().CreateObject("Churn", &root)->AddComponent<Churner>();
      });
    w.Step();
    const std::vector<std::string> broken = w.World.FindBrokenInvariants();
    ASSERT_TRUE(broken.empty()) << "frame " << frame << ": " << broken.front();
  }
}

TEST(Validation, AComponentsBrokenInvariantIsNamedAndStopsTheProcess) {
  TestWorld w;
  w.World.SetValidateEveryFrame(false);
  Claims* claims = w.Make("Holder")->AddComponent<Claims>();
  EXPECT_TRUE(w.World.FindBrokenInvariants().empty());
  claims->Broken = true;
  const std::vector<std::string> broken = w.World.FindBrokenInvariants();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0], "Claims on \"/Holder\": broken");
  EXPECT_DEATH(w.World.Validate(), "invariant broken: Claims on \"/Holder\": broken");
  w.World.SetValidateEveryFrame(true);
  EXPECT_DEATH(w.Step(), "invariant broken at frame 1");
}

}  // namespace
}  // namespace engine
