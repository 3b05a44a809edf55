/*
 * Checks how the level manager orders, shows, hides and switches the levels of one scene, and how
 * it reports broken content. Building a scene collects the tagged level roots and hides them;
 * LoadLevel then shows the current one and hands its processor and camera to the game manager.
 * NextLevel and ChangeLevelInScene change which level is current. The scene has no scene manager,
 * so a request for the next scene can be seen in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/flow_fixture.h"
#include "app/item_tags.h"
#include "app/level_object_space.h"

namespace entourage {
namespace {

using test::FlowLevel;
using test::FlowOptions;
using test::FlowTest;
using test::LogCapture;

// Adds short ways to build a scene from a list of levels and to read back the manager's order by
// name.
class LevelManagerTest : public FlowTest {
 protected:
  // Gives the manager's sorted order, whereas LevelRoots, Processors and Rigs in the fixture keep
  // the order in which the levels were created.
  std::vector<std::string> LevelOrder() const {
    std::vector<std::string> names;
    for (const auto& root : S.Levels->Levels) names.push_back(root->GetName());
    return names;
  }
  test::FlowScene& BuildLevels(std::vector<FlowLevel> levels) {
    FlowOptions options;
    options.Levels = std::move(levels);
    return Build(options);
  }
};

TEST_F(LevelManagerTest, LevelRootsComeInTextOrderAndAreAllHiddenAtCreation) {
  // Created out of order on purpose. Names compare as text, so "Level 10" comes before "Level 2":
  // the character '1' sorts before '2'.
  BuildLevels({FlowLevel{"Level 10"}, FlowLevel{"Level 2"}, FlowLevel{"Level 1"}});
  EXPECT_EQ(LevelOrder(), (std::vector<std::string>{"Level 1", "Level 10", "Level 2"}));
  EXPECT_EQ(S.Levels->GetMaxLevelCount(), 3);
  ASSERT_EQ(S.Levels->LevelObjects.size(), 3u);
  EXPECT_EQ(&S.Levels->LevelObjects[1]->GetSceneObject(), S.LevelRoots[0]);  // "Level 10"
  for (engine::SceneObject* root : S.LevelRoots) EXPECT_FALSE(root->IsActiveSelf());
  EXPECT_EQ(CLevelManagerBase::Instance.Get(), S.Levels);

  // Loads the first level in sorted order, "Level 1", which was created last; hence index 2 for
  // its root, processor and rig.
  S.Levels->LoadLevel();
  EXPECT_TRUE(S.LevelRoots[2]->IsActiveSelf());  // "Level 1"
  EXPECT_FALSE(S.LevelRoots[0]->IsActiveSelf());
  EXPECT_EQ(S.Game->LevelProcessor.Get(), S.Processors[2]);
  EXPECT_EQ(S.Game->GetVirtualCamera(), S.Rigs[2]);
}

TEST_F(LevelManagerTest, NextLevelMovesWithinTheSceneThenAsksForTheNextScene) {
  LogCapture log;  // no scene manager in this scene: the request is logged
  BuildLevels({FlowLevel{"A"}, FlowLevel{"B"}});
  S.Levels->LoadLevel();
  // False means that the next level is in this scene. The call hides the current level and moves
  // the index on without showing the new one.
  EXPECT_FALSE(S.Levels->NextLevel());
  EXPECT_FALSE(S.LevelRoots[0]->IsActiveSelf());
  EXPECT_FALSE(S.LevelRoots[1]->IsActiveSelf());  // shown by the next LoadLevel
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  EXPECT_FALSE(log.Contains("no scene manager"));
  S.Levels->LoadLevel();
  EXPECT_TRUE(S.LevelRoots[1]->IsActiveSelf());

  // True means that the scene has run out of levels and the next scene was asked for.
  EXPECT_TRUE(S.Levels->NextLevel());
  EXPECT_EQ(log.Count("no scene manager to load the next scene"), 1);
  S.Levels->LoadLevel();  // beyond the scene's levels: asks for the next scene instead
  EXPECT_EQ(log.Count("no scene manager to load the next scene"), 2);
  EXPECT_FALSE(S.LevelRoots[1]->IsActiveSelf());
}

TEST_F(LevelManagerTest, ChangeLevelInSceneLogsTheChoiceAndIgnoresALevelOutsideTheScene) {
  BuildLevels({FlowLevel{"L1"}, FlowLevel{"L2"}});
  LogCapture log;
  S.Levels->ChangeLevelInScene(1);
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  // The number in the message is the zero-based index, so the second level is logged as 1.
  EXPECT_TRUE(log.Contains("Next Level: L2 and Level Number: 1"));
  // One past the end and below zero: each is logged once and leaves the current level as it was.
  for (int bad : {2, -1}) {
    S.Levels->ChangeLevelInScene(bad);
    EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  }
  EXPECT_EQ(log.Count("ChangeLevelInScene"), 2);

  // The development control wraps both ways.
  Run->Input.SetKey(engine::Key::N, true);
  // The step lets the input register the key before ChangeNextLevel reads it. With two levels, N
  // goes from 1 round to 0 and B from 0 back to 1.
  Step();
  S.App->ChangeNextLevel();
  EXPECT_EQ(S.Levels->GetLevelInScene(), 0);
  // N is released first, so that just one of the two keys is down for the next call.
  Run->Input.SetKey(engine::Key::N, false);
  Run->Input.SetKey(engine::Key::B, true);
  Step();
  S.App->ChangeNextLevel();
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
}

TEST_F(LevelManagerTest, RestartReloadIsTheActiveLevelsChoice) {
  LogCapture log;
  BuildLevels({FlowLevel{"A", /*ReloadAtRestart=*/true}, FlowLevel{"B", false}});
  // No level has been loaded yet: the answer comes from the level at the current index, which
  // starts at "A".
  EXPECT_TRUE(S.Levels->ShouldReleadSceneAtRestart());
  S.Levels->ChangeLevelInScene(1);
  EXPECT_FALSE(S.Levels->ShouldReleadSceneAtRestart());
}

TEST_F(LevelManagerTest, ContentErrorsAreLoggedAndTheRestOfTheSceneStillWorks) {
  // Capturing starts before Build, because the content is checked while the scene is being
  // created.
  LogCapture log;
  FlowOptions options;
  options.Levels = {FlowLevel{"Good"}};
  options.AddToScene = [this](engine::SceneObject& scene) {
    engine::World& w = Run->World;
    // Tagged "Level" without a level object, and a level root whose processor is the base class.
    w.CreateObject("Stray", &scene)->SetTag("Level");
    engine::SceneObject* other = w.CreateObject("Other", &scene);
    other->SetTag("Level");
    other->AddComponent<CProductSpecificLevelObject>()->RequireSceneReloadAtRestart = false;
    other->AddComponent<CLevelProcessorBase>();
  };
  Build(options);
  EXPECT_TRUE(log.Contains("\"/Stray\" is tagged \"Level\" but has no CLevelObject"));
  EXPECT_TRUE(log.Contains("not a CProductSpecificLevelProcessor"));
  // The stray object is left out of the list, but the level with the unsuitable processor stays in
  // it.
  EXPECT_EQ(LevelOrder(), (std::vector<std::string>{"Good", "Other"}));
}

TEST_F(LevelManagerTest, TheGameManagerCallsEachProcessorHookAtItsMoment) {
  LogCapture log;  // the skip asks for the next scene, and there is no scene manager
  Build();
  Step();
  S.App->StartPlay();
  Step(3);
  // Two frames held give one OnMouseDownStart and two OnMouseDown in the list below.
  Run->Input.SetPointer(true, {10, 10});
  Step(2);
  Run->Input.SetPointer(false, {10, 10});
  Step(2);
  // Setting the outcome is enough to end the level; the app then reaches Wait through its normal
  // steps.
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  StepSeconds(0.6);
  S.App->OnRestartClicked();
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
  // Skips the second round as soon as it has started. That is why the list shows no PrerunOnce and
  // no LevelEndingStarted after the restart, while EndLevel and ReturnedToMainMenu still follow
  // the skip.
  S.App->PassLevel();
  test::CRecordingProcessor& p = *S.Processors[0];
  EXPECT_EQ(p.Calls,
            (std::vector<std::string>{"StartLevel", "PrerunOnce", "OnMouseDownStart", "OnMouseDown",
                                      "OnMouseDown", "OnMouseUp", "LevelEndingStarted", "EndLevel",
                                      "ReturnedToMainMenu", "OnRestartEntered", "StartLevel",
                                      "OnLevelSkipped", "EndLevel", "ReturnedToMainMenu"}));
  // RunLevel is counted apart from Calls, as its number depends on how many frames the round took.
  EXPECT_GT(p.RunLevelCount, 5);
  EXPECT_EQ(CLevelProcessorBase::Instance.Get(), S.Processors[0]);
}

TEST_F(LevelManagerTest, LevelObjectSpaceShowsAndHidesItsObject) {
  Build();
  CLevelObjectSpace space;
  space.LevelSceneObjectName = "Area";
  space.SetActive(false);  // no object: nothing happens
  // The object is assigned directly; the name set above did not supply one.
  space.LevelSceneObject = Run->Make("Area");
  space.SetActive(false);
  EXPECT_FALSE(space.LevelSceneObject->IsActiveSelf());
  space.SetActive(true);
  EXPECT_TRUE(space.LevelSceneObject->IsActiveSelf());
  // The tags are compared as text because scene objects carry them as plain strings, so a changed
  // constant would no longer match existing content.
  EXPECT_EQ(CProductSpecificItemTags::CMCamera, "CMCamera");
  EXPECT_EQ(CProductSpecificItemTags::Coin, "Coin");
}

}  // namespace
}  // namespace entourage
