/*
 * Drives a virtual joystick with simulated presses, drags and releases, and checks the direction
 * it reports, where its handle sits and when its graphics show. The fixture gives the background a
 * radius of 100, so an expected direction is the drag in pixels over 100, cut to length one,
 * unless a test changes the scale, dead zone or axes. A drag counts from the point of the press,
 * so every test presses before it drags.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

// Reads the joystick in its own frame tick; made before the joystick, so it ticks first.
class JoystickReader : public Component {
  ENGINE_TYPE(JoystickReader)
 public:
  Ref<VirtualJoystick> Stick;
  glm::vec2 Seen{0, 0};
  void OnFrameTick() override {
    if (Stick) Seen = Stick->Direction();
  }
};

class JoystickTest : public UiTest {
 protected:
  JoystickTest() {
    // Keep this ahead of the stick: made later, it would let the tick-order test pass without
    // proving anything.
    Reader = W.Make("Player")->AddComponent<JoystickReader>();
    CanvasObject = MakeCanvas();
    // The lower half of the screen is the joystick's area; the background has radius 100.
    Area = MakeBox(CanvasObject, "Joystick", {{0, 0}, {1000, 1000}});
    Stick = Area->GetSceneObject().AddComponent<VirtualJoystick>();
    Background = MakeImage(&Area->GetSceneObject(), "Background", {{0, 0}, {200, 200}});
    auto* bg = Background->GetRectTransform();
    bg->SetPivot({0.5f, 0.5f});
    Handle = MakeImage(&bg->GetSceneObject(), "Handle", {{0, 0}, {80, 80}});
    auto* handle = Handle->GetRectTransform();
    // Anchored and pivoted at the background's middle, so the anchored position is the offset from
    // rest.
    handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({0, 0});
    Stick->Background = bg;
    Stick->Handle = handle;
    Stick->SetGraphicsVisible(true);  // the parts were wired after it was created
    Reader->Stick = Stick;
  }

  void ExpectDirection(glm::vec2 expected) {
    EXPECT_NEAR(Stick->Horizontal(), expected.x, 1e-4f);
    EXPECT_NEAR(Stick->Vertical(), expected.y, 1e-4f);
  }

  JoystickReader* Reader = nullptr;
  SceneObject* CanvasObject = nullptr;
  RectTransform* Area = nullptr;
  VirtualJoystick* Stick = nullptr;
  Image* Background = nullptr;
  Image* Handle = nullptr;
};

TEST_F(JoystickTest, TheDragOverTheRadiusGivesTheAxesClampedToOne) {
  // The last drag is 500 long: over the radius it is {-3, -4}, and cut to length one {-0.6, -0.8}.
  // Clamping each axis alone would give {-1, -1}.
  struct Case {
    glm::vec2 Drag;
    glm::vec2 Expected;
  } cases[] = {
      {{50, 0}, {0.5f, 0}},           {{0, 100}, {0, 1}},
      {{0, -30}, {0, -0.3f}},         {{300, 0}, {1, 0}},
      {{-300, -400}, {-0.6f, -0.8f}},
  };
  const glm::vec2 start{500, 500};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Drag.x << "," << c.Drag.y);
    Press(start);
    ExpectDirection({0, 0});
    DragTo(start + c.Drag);
    ExpectDirection(c.Expected);
    EXPECT_LE(glm::length(Stick->Direction()), 1.0f + 1e-5f);
    const glm::vec2 handle = Handle->GetRectTransform()->GetAnchoredPosition();
    // The handle stops at the rim: a 300 pixel drag leaves it at 100.
    EXPECT_NEAR(handle.x, c.Expected.x * 100, 1e-3f);
    EXPECT_NEAR(handle.y, c.Expected.y * 100, 1e-3f);
    Release(start + c.Drag);
    ExpectDirection({0, 0});
    EXPECT_EQ(Handle->GetRectTransform()->GetAnchoredPosition(), glm::vec2(0, 0));
  }
}

TEST_F(JoystickTest, ARadiusInCanvasUnitsIsScaledToPixels) {
  Canvas* canvas = CanvasObject->GetComponent<Canvas>();
  canvas->ScaleMode = ECanvasScaleMode::ConstantPixelSize;
  canvas->ScaleFactor = 0.5f;  // radius 100 units = 50 pixels
  Press({200, 200});
  DragTo({225, 200});
  // 25 of 50 pixels is half; an unscaled radius would give 0.25.
  ExpectDirection({0.5f, 0});
}

TEST_F(JoystickTest, TheDeadZoneAndTheAxisOptionsFilterTheDrag) {
  Stick->DeadZone = 0.2f;
  Press({500, 500});
  DragTo({510, 505});
  ExpectDirection({0, 0});
  // The first drag is about 11 pixels long, 0.11 of the radius, and falls under 0.2. This one is
  // 0.5 long and comes through whole, not rescaled from the dead zone's edge.
  DragTo({530, 540});
  ExpectDirection({0.3f, 0.4f});
  Release({530, 540});

  Stick->AxisOptions = EJoystickAxis::Horizontal;
  Press({500, 500});
  DragTo({560, 580});
  ExpectDirection({0.6f, 0});
}

TEST_F(JoystickTest, ReadersSeeThisFramesDirectionWhateverTheirTickOrder) {
  Press({500, 500});
  DragTo({570, 500});
  // A stick that took up the pointer only in its own tick would leave the reader with the press
  // frame's 0.
  EXPECT_NEAR(Reader->Seen.x, 0.7f, 1e-4f);
}

TEST_F(JoystickTest, SwitchingItOffReleasesItAndItReadsNothingWhileOff) {
  Press({500, 500});
  DragTo({600, 500});
  ExpectDirection({1, 0});
  Stick->SetEnabled(false);
  ExpectDirection({0, 0});
  EXPECT_EQ(Handle->GetRectTransform()->GetAnchoredPosition(), glm::vec2(0, 0));
  DragTo({500, 600});
  ExpectDirection({0, 0});
  Release({500, 600});
  Press({500, 500});  // pressed while off
  Stick->SetEnabled(true);
  // Switching on in mid-press does not adopt that press; the stick waits for a new one.
  DragTo({550, 500});
  ExpectDirection({0, 0});
  Release({550, 500});
  Press({500, 500});
  DragTo({550, 500});
  ExpectDirection({0.5f, 0});
}

TEST_F(JoystickTest, OnlyAPressInsideTheAreaAndNotOnOtherUiStartsIt) {
  Press({500, 1500});  // above the area
  DragTo({600, 1500});
  ExpectDirection({0, 0});
  Release({600, 1500});

  // Lies inside the joystick's area but is a later sibling, so it takes the press.
  Image* pause = MakeImage(CanvasObject, "Pause", {{900, 900}, {1000, 1000}});
  auto* button = pause->GetSceneObject().AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Press({950, 950});
  DragTo({850, 950});
  ExpectDirection({0, 0});
  // Back over the button, so it clicks although the pointer left it in between.
  Release({950, 950});
  EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickTest, TheBackgroundAppearsWhereTheFingerWentDown) {
  // The fixture's SetGraphicsVisible(true) only permits the graphics; until a press they stay
  // hidden.
  EXPECT_FALSE(Background->IsEnabled());
  EXPECT_FALSE(Handle->IsEnabled());
  Press({300, 400});
  const glm::vec2 at = Background->GetRectTransform()->GetScreenPosition();
  EXPECT_NEAR(at.x, 300, 1e-3f);
  EXPECT_NEAR(at.y, 400, 1e-3f);
  EXPECT_TRUE(Background->IsEnabled());
  EXPECT_TRUE(Handle->IsEnabled());
  Stick->SetGraphicsVisible(false);
  EXPECT_FALSE(Background->IsEnabled());
  EXPECT_FALSE(Handle->IsEnabled());
  DragTo({350, 400});
  ExpectDirection({0.5f, 0});  // hidden graphics still steer
  Stick->SetGraphicsVisible(true);
  Release({350, 400});
  EXPECT_FALSE(Background->IsEnabled());
  Stick->HideWhenReleased = false;
  // Nothing is pressed here, yet the background shows because HideWhenReleased is off.
  Stick->SetGraphicsVisible(true);
  EXPECT_TRUE(Background->IsEnabled());
}

}  // namespace
}  // namespace engine::uitest
