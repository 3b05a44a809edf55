/*
 * Checks the flat list of draw commands that BuildCanvasDrawList makes from the canvases of a
 * scene: their order, colour, fill, text size and place on the screen. Tests set up canvases
 * through the UiTest helpers, call Build and read the commands, then change something and build
 * again. The list is a snapshot, so a change in the scene shows only after another Build. One test
 * skips the scene and gives BuildFillShape a hand-made command, measuring the resulting triangle
 * fan with FanArea.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/canvas_draw.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_particles.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

class DrawListTest : public UiTest {
 protected:
  // Returns the fixture's own vector, which the next call refills. A reference kept from an
  // earlier call then shows the new commands, so old results must be checked before building
  // again.
  std::vector<UiDrawCommand>& Build() {
    BuildCanvasDrawList(W.World, kScreenWidth, kScreenHeight, Commands);
    return Commands;
  }
  std::vector<UiDrawCommand> Commands;
};

// Sums the triangles that share the first point, each as half a cross product. The absolute value
// makes the winding irrelevant. With fewer than three points the loop does not run and the area is
// 0.
float FanArea(const std::vector<glm::vec2>& fan) {
  float area = 0;
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    const glm::vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
    area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

TEST_F(DrawListTest, CommandsComeBackToFront) {
  // Created first but with the higher sort order, so its popup must still come last. Within a
  // canvas a parent comes before its children, and a child's whole subtree before the next
  // sibling, which places Label between First and Second.
  SceneObject* front = MakeCanvas("Front", 1);
  Image* popup = MakeImage(front, "Popup", {{0, 0}, {10, 10}});
  SceneObject* back = MakeCanvas("Back", 0);
  Image* panel = MakeImage(back, "Panel", {{0, 0}, {500, 500}});
  Image* first = MakeImage(&panel->GetSceneObject(), "First", {{0, 0}, {10, 10}});
  Image* second = MakeImage(&panel->GetSceneObject(), "Second", {{0, 0}, {10, 10}});
  RectTransform* label = MakeBox(&first->GetSceneObject(), "Label", {{0, 0}, {10, 10}});
  label->GetSceneObject().AddComponent<Text>()->SetText("Win 3X");
  MakeImage(back, "Hidden", {{0, 0}, {10, 10}})->GetSceneObject().SetActive(false);

  const std::vector<const SceneObject*> expected = {
      &panel->GetSceneObject(), &first->GetSceneObject(), &label->GetSceneObject(),
      &second->GetSceneObject(), &popup->GetSceneObject()};
  const auto& commands = Build();
  ASSERT_EQ(commands.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(commands[i].Source, expected[i]->GetId()) << i;
  EXPECT_EQ(commands[2].Kind, UiDrawKind::Text);
  EXPECT_EQ(commands[2].TextContent, "Win 3X");

  // Moving Second ahead of First takes it from position 3 to position 1, right after their parent.
  second->GetSceneObject().SetSiblingIndex(0);
  Build();
  EXPECT_EQ(Commands[1].Source, second->GetSceneObject().GetId());
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheHierarchy) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* outer = MakeBox(canvas, "Outer", {{0, 0}, {100, 100}});
  outer->GetSceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* inner = MakeBox(&outer->GetSceneObject(), "Inner", {{0, 0}, {100, 100}});
  auto* inner_group = inner->GetSceneObject().AddComponent<CanvasGroup>();
  inner_group->SetAlpha(0.5f);
  Image* image = MakeImage(&inner->GetSceneObject(), "Coin", {{0, 0}, {10, 10}});
  image->SetColor({1, 0.5f, 0, 0.8f});

  ASSERT_EQ(Build().size(), 1u);
  // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. EffectiveAlpha below covers
  // the groups alone, so it gives 0.25.
  EXPECT_NEAR(Commands[0].Color.a, 0.2f, 1e-6f);
  EXPECT_EQ(glm::vec3(Commands[0].Color), glm::vec3(1, 0.5f, 0));
  EXPECT_NEAR(CanvasGroup::EffectiveAlpha(image->GetSceneObject()), 0.25f, 1e-6f);

  // The inner group now cuts off the outer one, leaving 0.8 * 0.5 = 0.4.
  inner_group->SetIgnoreParentGroups(true);
  EXPECT_NEAR(Build()[0].Color.a, 0.4f, 1e-6f);
  inner_group->SetAlpha(0);
  EXPECT_TRUE(Build().empty()) << "nothing to draw at alpha 0";
}

TEST_F(DrawListTest, ImagesCarryTheirSpriteAndFill) {
  SceneObject* canvas = MakeCanvas();
  MakeImage(canvas, "Plain", {{0, 0}, {10, 10}});
  Image* sprite = MakeImage(canvas, "Medal", {{0, 0}, {10, 10}});
  sprite->SetSprite("GoldMedal");
  Image* progress = MakeImage(canvas, "ImageProgressFill", {{0, 0}, {10, 10}});
  // Sets the type without a fill method, which has to be enough to get a horizontal fill; the
  // timer below does the reverse and sets only a method.
  progress->SetType(EImageType::Filled);
  progress->SetFillAmount(0.5f);
  Image* timer = MakeImage(canvas, "Timer", {{0, 0}, {10, 10}});
  timer->SetFillMethod(EFillMethod::Radial360);
  timer->SetFillOrigin(2);
  timer->SetFillAmount(0.25f);
  Image* empty = MakeImage(canvas, "Empty", {{0, 0}, {10, 10}});
  empty->SetFillMethod(EFillMethod::Vertical);
  // An amount below zero counts as an empty fill, so this image adds no command and four of the
  // five remain.
  empty->SetFillAmount(-3);

  const auto& c = Build();
  ASSERT_EQ(c.size(), 4u) << "an empty fill draws nothing";
  // An image without a sprite becomes a plain rectangle.
  EXPECT_EQ(c[0].Kind, UiDrawKind::Rect);
  EXPECT_EQ(c[1].Kind, UiDrawKind::Image);
  EXPECT_EQ(c[1].Sprite, "GoldMedal");
  EXPECT_EQ(c[1].FillMethod, EFillMethod::None);
  EXPECT_EQ(c[2].FillMethod, EFillMethod::Horizontal) << "Filled picks a horizontal fill";
  EXPECT_FLOAT_EQ(c[2].FillAmount, 0.5f);
  EXPECT_EQ(c[3].FillMethod, EFillMethod::Radial360);
  EXPECT_FLOAT_EQ(c[3].FillAmount, 0.25f);
  EXPECT_EQ(c[3].FillOrigin, 2);
}

TEST_F(DrawListTest, TextsCarryPixelSizeColourAlignmentAndRect) {
  SceneObject* object = MakeCanvas();
  Canvas* canvas = object->GetComponent<Canvas>();
  canvas->ScaleMode = ECanvasScaleMode::ScaleWithScreenSize;
  // Width and height both give a scale of 0.5 (1000 / 2000 and 2000 / 4000). The font size 60
  // becomes 30, and the box from (100, 200) to (500, 300) becomes (50, 100) to (250, 150).
  canvas->ReferenceResolution = {2000, 4000};  // half scale on the 1000 x 2000 screen
  RectTransform* rect = MakeBox(object, "LevelText", {{100, 200}, {500, 300}});
  auto* text = rect->GetSceneObject().AddComponent<Text>();
  text->SetText("LV. 12");
  text->SetFontSize(60);
  text->SetColor({1, 1, 1, 1});
  text->SetAlignment(ETextAnchor::MiddleCenter);
  text->SetBestFit(true);
  ASSERT_EQ(Build().size(), 1u);
  const UiDrawCommand& c = Commands[0];
  EXPECT_FLOAT_EQ(c.FontSize, 30);
  EXPECT_FLOAT_EQ(c.BestFitMaxSize, 20);
  EXPECT_EQ(c.Alignment, ETextAnchor::MiddleCenter);
  EXPECT_TRUE(c.BestFit);
  ExpectRectNear(c.Bounds, {{50, 100}, {250, 150}});
}

TEST_F(DrawListTest, FillShapesCoverTheFilledShareOnTheOriginSide) {
  struct Case {
    EFillMethod Method;
    float Amount;
    int Origin;
    bool Clockwise;
    glm::vec2 Inside;  // a point the fill must cover, in the unit rect
  } cases[] = {
      // Radial amounts are eighths: a radial fill sweeps an angle, so its area grows with the
      // amount only between the square's corners and edge middles.
      // clang-format off
      {EFillMethod::None,       0.3f,   0, true,  {0.9f, 0.9f}},
      {EFillMethod::Horizontal, 0.3f,   0, true,  {0.1f, 0.5f}},
      {EFillMethod::Horizontal, 0.3f,   1, true,  {0.9f, 0.5f}},
      {EFillMethod::Vertical,   0.7f,   1, true,  {0.5f, 0.4f}},
      {EFillMethod::Radial360,  0.125f, 0, true,  {0.4f, 0.05f}},  // bottom, sweeping towards the left
      {EFillMethod::Radial360,  0.25f,  2, true,  {0.7f, 0.7f}},   // top, sweeping to the right
      {EFillMethod::Radial360,  0.25f,  2, false, {0.3f, 0.7f}},
      {EFillMethod::Radial360,  0.625f, 3, true,  {0.7f, 0.8f}},   // left, over the top, down to the corner
      {EFillMethod::Radial360,  1.0f,   1, true,  {0.1f, 0.1f}},
      // clang-format on
  };
  UiDrawCommand cmd;
  cmd.Kind = UiDrawKind::Image;
  // A rectangle of 200 by 100 that starts at its lower left corner and goes round anticlockwise.
  // Its sides differ, which would expose a fill that mixes up the axes.
  cmd.Corners = {glm::vec2(100, 100), glm::vec2(300, 100), glm::vec2(300, 200),
                 glm::vec2(100, 200)};
  std::vector<glm::vec2> fan;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << EnumName(c.Method) << " " << c.Amount << " origin " << c.Origin);
    cmd.FillMethod = c.Method;
    cmd.FillAmount = c.Amount;
    cmd.FillOrigin = c.Origin;
    cmd.FillClockwise = c.Clockwise;
    BuildFillShape(cmd, fan);
    // Without a fill method the amount is ignored, so the first case covers everything despite its
    // 0.3. For the others the area is a share of 20000: 0.3 gives 6000 and 0.125 gives 2500.
    const float share = c.Method == EFillMethod::None ? 1.0f : c.Amount;
    EXPECT_NEAR(FanArea(fan), share * 200 * 100, 1.0f);
    // The point is inside one of the fan's triangles.
    const glm::vec2 p = glm::vec2(100, 100) + c.Inside * glm::vec2(200, 100);
    bool covered = false;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      // The sign tells on which side of the line from a to b the point q lies; 0 means it is on
      // the line.
      auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
      };
      const float d1 = side(fan[0], fan[i], p), d2 = side(fan[i], fan[i + 1], p),
                  d3 = side(fan[i + 1], fan[0], p);
      // A point is inside when it lies on the same side of all three edges. Accepting both signs
      // allows either winding, and zero counts points on an edge.
      covered = covered || ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0));
    }
    EXPECT_TRUE(covered);
  }
  // The fan still holds the full shape of the last case, so this also shows that the function
  // clears its output when there is nothing to fill.
  cmd.FillMethod = EFillMethod::Radial360;
  cmd.FillAmount = 0;
  BuildFillShape(cmd, fan);
  EXPECT_TRUE(fan.empty());
}

TEST_F(DrawListTest, WorldSpaceCanvasesAreProjectedThroughTheMainCamera) {
  SceneObject* camera = W.Make("Camera");
  // The tag is what makes this the camera that world canvases are projected through.
  camera->SetTag(std::string(Camera::kMainCameraTag));
  camera->AddComponent<Camera>();
  SceneObject* object = MakeCanvas("CountLabel");
  object->GetComponent<Canvas>()->RenderMode = ECanvasRenderMode::WorldSpace;
  object->AddComponent<RectTransform>()->SetSizeDelta({2, 1});
  object->SetPosition({0, 0, 10});
  RectTransform* rect = MakeBox(object, "Count", {{0, 0}, {2, 1}});
  // Anchors at opposite corners with no extra size stretch the text over the whole 2 by 1 canvas,
  // so its bounds on the screen are those of the canvas.
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});
  rect->GetSceneObject().AddComponent<Text>()->SetText("12");

  ASSERT_EQ(Build().size(), 1u);
  const UiRect b = Commands[0].Bounds;
  // The label lies straight ahead of the camera, so it lands in the middle of the 1000 by 2000
  // screen and keeps its 2 to 1 shape.
  EXPECT_NEAR(b.Center().x, 500, 1e-2f);
  EXPECT_NEAR(b.Center().y, 1000, 1e-2f);
  EXPECT_NEAR(b.Width(), 2 * b.Height(), 1e-2f);
  EXPECT_GT(Commands[0].FontSize, 0);

  // A world label lies under every overlay, even one with a lower sort order.
  object->GetComponent<Canvas>()->SortOrder = 50;
  // The sort orders, -10 here against 50 for the label, would put the panel underneath if they
  // were compared across the two kinds of canvas.
  Image* hud = MakeImage(MakeCanvas("Hud", -10), "Panel", {{0, 0}, {1000, 2000}});
  ASSERT_EQ(Build().size(), 2u);
  EXPECT_EQ(Commands[0].Source, rect->GetSceneObject().GetId());
  EXPECT_EQ(Commands[1].Source, hud->GetSceneObject().GetId());
  // Removes the panel's command so that an empty list can only mean the label was dropped.
  hud->GetSceneObject().SetActive(false);

  object->SetPosition({0, 0, -10});  // behind the camera
  EXPECT_TRUE(Build().empty());
}

// "GO!" painted on the road must not blow up across the screen as the camera passes over it.
TEST_F(DrawListTest, ALabelLyingOnTheFloorFadesOutAsTheCameraComesNearIt) {
  SceneObject* camera = W.Make("Camera");
  camera->SetTag(std::string(Camera::kMainCameraTag));
  camera->AddComponent<Camera>();
  auto label = [&](const char* name, bool flat) {
    SceneObject* object = MakeCanvas(name);
    object->GetComponent<Canvas>()->RenderMode = ECanvasRenderMode::WorldSpace;
    object->AddComponent<RectTransform>()->SetSizeDelta({2, 1});
    // A quarter turn about the x axis lays the label flat, so the camera sees it at an ever
    // steeper angle as it comes near.
    if (flat) object->SetRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));
    RectTransform* rect = MakeBox(object, "Text", {{0, 0}, {2, 1}});
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->GetSceneObject().AddComponent<Text>()->SetText("GO!");
    return object;
  };
  SceneObject* painted = label("Painted", true);
  SceneObject* standing = label("Standing", false);
  standing->SetActive(false);
  struct Case {
    float Depth;
    float MinAlpha, MaxAlpha;  // a negative maximum: not drawn at all
  } cases[] = {{30, 1, 1}, {9.5f, 0.2f, 0.8f}, {5, 0, -1}, {1, 0, -1}};
  for (const Case& c : cases) {
    painted->SetPosition({0, -1.5f, c.Depth});
    Build();
    SCOPED_TRACE(c.Depth);
    if (c.MaxAlpha < 0) {
      EXPECT_TRUE(Commands.empty());
      continue;
    }
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_GE(Commands[0].Color.a, c.MinAlpha);
    EXPECT_LE(Commands[0].Color.a, c.MaxAlpha);
  }
  // A label standing upright keeps its alpha however near it is.
  painted->SetActive(false);
  standing->SetActive(true);
  // At depth 3, closer than the 5 at which the flat label has already vanished, so distance alone
  // must not cause the fade.
  standing->SetPosition({0, 0, 3});
  ASSERT_EQ(Build().size(), 1u);
  EXPECT_EQ(Commands[0].Color.a, 1);
}

TEST_F(DrawListTest, SwitchedOffCanvasesDrawNothing) {
  SceneObject* canvas = MakeCanvas();
  MakeImage(canvas, "A", {{0, 0}, {10, 10}});
  RectTransform* sub = MakeBox(canvas, "Sub", {{0, 0}, {10, 10}});
  auto* nested = sub->GetSceneObject().AddComponent<Canvas>();
  MakeImage(&sub->GetSceneObject(), "B", {{0, 0}, {10, 10}});
  EXPECT_EQ(Build().size(), 2u);
  // Only the canvas component is switched off and its object stays active. That removes B, which
  // lies under it, and leaves A in the outer canvas; switching off the outer canvas then removes A
  // as well.
  nested->SetEnabled(false);
  EXPECT_EQ(Build().size(), 1u);
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(Build().empty());
}

// Canvas particles come as sprite squares in the canvas's order, centred on each particle in
// screen pixels, shrinking and fading with age, under the canvas groups' alpha.
TEST_F(DrawListTest, CanvasParticlesAreDrawnInOrderAsFadingSprites) {
  RegisterParticleTypes();
  SceneObject* canvas = MakeCanvas();
  canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* box = MakeBox(canvas, "Trail", {{0, 0}, {0, 0}});
  auto* effect = box->GetSceneObject().AddComponent<ParticleEffect>();
  // Stops the effect from emitting by itself, so that the commands can be counted exactly.
  effect->Stop();  // only the particles emitted below
  effect->SimulationSpace = EParticleSimulationSpace::World;
  effect->GravityModifier = 0;
  auto* particles = box->GetSceneObject().AddComponent<UiParticles>();
  particles->EndSizeFactor = 0.5f;
  Image* above = MakeImage(canvas, "Above", {{0, 0}, {10, 10}});
  ParticleEmitParams emit;
  emit.Position = {100, 200, 0};
  emit.StartSize = 20;
  emit.StartLifetime = 1;
  emit.StartColor = {1, 0.5f, 0, 1};
  effect->Emit(emit);
  // The second particle reuses the same parameters and differs only in its position.
  emit.Position = {300, 40, 0};
  effect->Emit(emit);

  const auto& fresh = Build();
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[0].Kind, UiDrawKind::Image);
  EXPECT_EQ(fresh[0].Sprite, "SoftDot");
  // A size of 20 around (100, 200) reaches 10 to each side, so opposite corners lie at (90, 190)
  // and (110, 210).
  EXPECT_EQ(fresh[0].Corners[0], glm::vec2(90, 190));
  EXPECT_EQ(fresh[0].Corners[2], glm::vec2(110, 210));
  EXPECT_EQ(fresh[1].Bounds.Center(), glm::vec2(300, 40));
  EXPECT_FLOAT_EQ(fresh[0].Color.a, 0.5f) << "the group's alpha";
  EXPECT_EQ(fresh[2].Source, above->GetSceneObject().GetId()) << "drawn after the particles";

  while (effect->LiveParticles()[0].RemainingLifetime > 0.5f) W.Step();
  // Steps are discrete, so the remaining lifetime ends at or a little below 0.5, and the expected
  // values use the actual number.
  const float left = effect->LiveParticles()[0].RemainingLifetime;
  const auto& aged = Build();
  ASSERT_EQ(aged.size(), 3u);
  // The size goes from the full 20 at birth to half of that at death. With exactly 0.5 of the 1
  // second lifetime left the width would be 20 * 0.75 = 15, and the alpha 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(aged[0].Bounds.Width(), 20 * (0.5f + 0.5f * left), 1e-3f);
  EXPECT_NEAR(aged[0].Color.a, 0.5f * left, 1e-4f);
  EXPECT_EQ(aged[0].Color.g, 0.5f);

  while (effect->ParticleCount() > 0) W.Step();
  // The one command left is the plain image that was drawn after the particles.
  EXPECT_EQ(Build().size(), 1u) << "dead particles draw nothing";
}

}  // namespace
}  // namespace engine::uitest
