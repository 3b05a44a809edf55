/*
 * Drives a toggle, a slider and a scroll view both from code and through simulated pointer input,
 * then checks the value, the visuals that follow it and the notifications sent. Press, DragTo,
 * Release and Tap step the world themselves, so a widget's response can be read on the next line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, ATapFlipsAToggleAndEveryChangeIsHeard) {
  SceneObject* canvas = MakeCanvas();
  Image* box = MakeImage(canvas, "SoundToggle", {{0, 0}, {100, 100}});
  Image* mark = MakeImage(&box->GetSceneObject(), "Check", {{20, 20}, {80, 80}});
  // The mark also lies under the tap at (50, 50); taken out of raycasts, it leaves the press to
  // the box.
  mark->SetRaycastTarget(false);
  auto* toggle = box->GetSceneObject().AddComponent<Toggle>();
  toggle->SetCheckmark(mark);
  auto* probe = W.Make("Settings")->AddComponent<Probe>();
  toggle->GetOnValueChanged().push_back({probe, "Ping"});
  std::vector<bool> heard;
  toggle->AddListener([&](bool on) { heard.push_back(on); });

  ASSERT_TRUE(toggle->GetIsOn());
  Tap({50, 50});
  EXPECT_FALSE(toggle->GetIsOn());
  EXPECT_FALSE(mark->IsEnabled());
  toggle->SetIsOn(true);
  EXPECT_TRUE(mark->IsEnabled());
  toggle->SetIsOn(true);  // no change, nothing heard
  toggle->SetIsOnWithoutNotify(false);
  // The tap and the first SetIsOn(true) are the two changes heard. SetIsOnWithoutNotify leaves the
  // toggle off in silence, so the last tap would turn it on if it still counted.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(probe->Calls.size(), 2u);
  toggle->SetInteractable(false);
  Tap({50, 50});
  EXPECT_FALSE(toggle->GetIsOn());
}

TEST_F(WidgetsTest, ASliderClampsItsValueShowsItAndFollowsTheFinger) {
  SceneObject* canvas = MakeCanvas();
  Image* track = MakeImage(canvas, "FeverModeSlider", {{100, 100}, {500, 140}});
  RectTransform* fill_area = MakeBox(&track->GetSceneObject(), "FillArea", {{0, 0}, {400, 40}});
  RectTransform* fill = MakeBox(&fill_area->GetSceneObject(), "Fill", {{0, 0}, {0, 0}});
  fill->SetAnchors({0, 0}, {1, 1});
  auto* slider = track->GetSceneObject().AddComponent<Slider>();
  std::vector<float> heard;
  slider->AddListener([&](float v) { heard.push_back(v); });
  slider->SetFillRect(fill);

  slider->SetValue(0.25f);
  ExpectRectNear(fill->GetScreenRect(), {{100, 100}, {200, 140}});
  slider->SetValue(7);
  EXPECT_FLOAT_EQ(slider->GetValue(), 1);
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->GetValue(), 4);
  EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 0.4f);
  // Setting 7 is heard as the clamped 1 and 3.6 as the rounded 4. Neither SetRange nor
  // SetWholeNumbers adds an entry, since the value 1 already fits both.
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1, 4}));

  Press({300, 120});  // the middle of the track
  EXPECT_FLOAT_EQ(slider->GetValue(), 5);
  // On a track from x 100 to 500 this is (460 - 100) / 400 = 0.9 of the range, hence 9. The finger
  // is at y 300, well above the track, so a drag once begun is followed outside it.
  DragTo({460, 300});
  EXPECT_FLOAT_EQ(slider->GetValue(), 9);
  DragTo({900, 120});  // past the end
  EXPECT_FLOAT_EQ(slider->GetValue(), 10);
  Release({900, 120});
  slider->SetInteractable(false);
  Press({100, 120});
  EXPECT_FLOAT_EQ(slider->GetValue(), 10);
}

TEST_F(WidgetsTest, AScrollViewDragsItsContentWithinTheViewport) {
  SceneObject* canvas = MakeCanvas();
  Image* view = MakeImage(canvas, "Scroll", {{100, 100}, {500, 500}});
  view->GetSceneObject().AddComponent<RectMask>();
  RectTransform* content =
      MakeBox(&view->GetSceneObject(), "Content", {{0, -600}, {400, 400}});  // 1000 tall
  Image* row = MakeImage(&content->GetSceneObject(), "Row", {{0, 250}, {400, 350}});
  auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
  scroll->Content = content;
  scroll->Horizontal = false;
  W.Step();
  EXPECT_NEAR(scroll->GetNormalizedPosition().y, 1, 1e-4f) << "showing the top";

  Press({300, 300});
  DragTo({350, 500});  // up by 200: rows come up
  EXPECT_NEAR(content->GetScreenRect().Min.y, -500 + 200, 1e-3f);
  EXPECT_NEAR(content->GetScreenRect().Min.x, 100, 1e-3f) << "not scrolling sideways";
  DragTo({350, 2000});  // far past the bottom: the content's bottom stops at the viewport's
  EXPECT_NEAR(content->GetScreenRect().Min.y, 100, 1e-3f);
  Release({350, 2000});
  EXPECT_NEAR(scroll->GetNormalizedPosition().y, 0, 1e-4f);

  // The content is 1000 tall in a viewport of 400, so 600 can scroll: 1 puts its bottom at 100 -
  // 600 = -500, 0 puts it at 100, and 0.5 at 100 - 300 = -200.
  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(content->GetScreenRect().Min.y, 100 - 300, 1e-3f);
  W.Step();
  // The row now spans y 50..150: its part below the viewport takes no press.
  EXPECT_EQ(Ui->Raycast({300, 75}), nullptr);
  EXPECT_EQ(Ui->Raycast({300, 125}), &row->GetSceneObject());
}

}  // namespace
}  // namespace engine::uitest
