// The run-mode add-ons' visibility group: active flags, scales, the Right Shift + O shortcut,
// and a list with a missing entry.
#include "ui/object_visibility_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/input.h"
#include "support/test_world.h"

namespace entourage {
namespace {

using test::TestWorld;

// Runs a CObjectVisibilityController through real frames and checks the active flags and scales it
// leaves on the listed objects. A test calls Build first, which creates the widgets and the
// controller, then presses keys or calls the setters, and reads the outcome back through Active
// and Scales. Objects holds just the real widgets, while the controller's own list has a null at
// index 1, so from there on the two lists' indices differ by one. Flags are checked right after a
// call, but scales are read after at least one frame.
class VisibilityGroupTest : public ::testing::Test {
 protected:
  // Three listed objects with their own scales; entry 1 of the list is missing.
  void Build(bool initial_visibility = true) {
    // The holder stays inactive while the component is filled in, so the list and
    // InitialVisibility are complete before the controller's object becomes active.
    engine::SceneObject* holder = W.Make("Group");
    holder->SetActive(false);
    Group = holder->AddComponent<CObjectVisibilityController>();
    Group->InitialVisibility = initial_visibility;
    // Three different scales make a mix-up visible: with equal ones, restoring another widget's
    // scale would pass unnoticed.
    const glm::vec3 scales[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    for (int i = 0; i < 3; ++i) {
      Objects.push_back(W.Make("Widget" + std::to_string(i)));
      Objects.back()->SetLocalScale(scales[i]);
    }
    Group->ObjectList = {Objects[0], nullptr, Objects[1], Objects[2]};
    holder->SetActive(true);
  }
  std::vector<float> Scales() const {
    std::vector<float> out;
    for (const engine::SceneObject* o : Objects) out.push_back(o->GetLocalScale().x);
    return out;
  }
  std::vector<bool> Active() const {
    std::vector<bool> out;
    for (const engine::SceneObject* o : Objects) out.push_back(o->IsActiveSelf());
    return out;
  }
  // The second frame, with both keys up, makes the next call count as a new press.
  void PressRightShiftO() {
    W.Input.SetKey(engine::Key::RightShift, true);
    W.Input.SetKey(engine::Key::O, true);
    W.Step();
    W.Input.SetKey(engine::Key::O, false);
    W.Input.SetKey(engine::Key::RightShift, false);
    W.Step();
  }

  TestWorld W;
  CObjectVisibilityController* Group = nullptr;
  std::vector<engine::SceneObject*> Objects;
};

TEST_F(VisibilityGroupTest, EachObjectGetsBackItsOwnScalePastAMissingEntry) {
  Build();
  // The null entry takes a slot among the recorded values too, so one index serves both lists.
  ASSERT_EQ(Group->ObjectListInitialPositions.size(), Group->ObjectList.size());
  PressRightShiftO();
  EXPECT_FALSE(Group->IsVisible);
  EXPECT_EQ(Scales(), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));  // shrunk, not switched off
  PressRightShiftO();
  EXPECT_TRUE(Group->IsVisible);
  EXPECT_EQ(Scales(), (std::vector<float>{1, 2, 3}));
}

TEST_F(VisibilityGroupTest, TheShortcutNeedsRightShiftHeldAndCanBeSwitchedOff) {
  Build();
  W.Input.SetKey(engine::Key::O, true);  // O alone
  W.Step();
  W.Input.SetKey(engine::Key::O, false);
  W.Step();
  EXPECT_TRUE(Group->IsVisible);
  W.Input.SetKey(engine::Key::RightShift, true);  // held across frames: one flip per press of O
  W.Input.SetKey(engine::Key::O, true);
  W.Step(3);
  EXPECT_FALSE(Group->IsVisible);
  W.Input.SetKey(engine::Key::RightShift, false);
  W.Input.SetKey(engine::Key::O, false);
  W.Step();
  // The group is hidden here, so a press that still got through would turn IsVisible back to true.
  Group->ProcessUserInput = false;
  PressRightShiftO();
  EXPECT_FALSE(Group->IsVisible);
}

TEST_F(VisibilityGroupTest, ActiveFlagsFollowTheCallsAndAHiddenGroupStaysShrunkWhileActive) {
  Build(/*initial_visibility=*/false);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  Group->SetIsVisible(true);
  W.Step();
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Scales(), (std::vector<float>{1, 2, 3}));

  // Overridden at game play: switched on, but kept at scale zero by every late tick.
  Group->OverrideGamePlayVisibility = true;
  Group->SetIsVisibleAtGamePlay(true);
  EXPECT_FALSE(Group->IsVisible);
  W.Step();
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Scales(), (std::vector<float>{0, 0, 0}));
  // A scale written from outside lasts until the next frame only, which shows the zero is applied
  // again and again.
  Objects[2]->SetLocalScale({5, 5, 5});
  W.Step();
  EXPECT_EQ(Scales(), (std::vector<float>{0, 0, 0}));

  Group->SetIsVisibleAtGamePlay(false);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  Group->OverrideGamePlayVisibility = false;
  // The scales that come back are those recorded at the start; the 5 written above was not picked
  // up.
  Group->SetIsVisibleAtGamePlay(true);
  W.Step();
  EXPECT_EQ(Scales(), (std::vector<float>{1, 2, 3}));
}

TEST_F(VisibilityGroupTest, AnObjectDestroyedLaterIsSkipped) {
  Build();
  W.World.Destroy(Objects[1]);
  // Dropped from the test's list before any frame runs, because Scales and Active dereference
  // every pointer in it. The controller's ObjectList is left as it was.
  Objects.erase(Objects.begin() + 1);
  W.Step();
  PressRightShiftO();
  Group->SetIsVisible(false);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false}));
  Group->SetIsVisible(true);
  W.Step();
  EXPECT_EQ(Scales(), (std::vector<float>{1, 3}));
}

}  // namespace
}  // namespace entourage
