/*
 * Checks how anchors, pivot, size, scale and rotation turn into screen rectangles, and how the
 * result holds up when an object is moved, re-parented, cloned or resized. Each test builds a
 * small canvas tree with the fixture's helpers and compares queries with values worked out by
 * hand, y counting up from the bottom of the screen. Some values are read straight after a setter
 * and others after W.Step(), so both the immediate query and the layout pass are covered.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

class RectTransformTest : public UiTest {};

struct RectCase {
  const char* Name;
  glm::vec2 AnchorMin, AnchorMax, Pivot, SizeDelta, Anchored;
  UiRect Expected;  // screen pixels
};

// Per axis, the size is the parent's size times (AnchorMax - AnchorMin) plus SizeDelta, and the
// pivot lands on the anchor point plus Anchored. Stretched with insets: 400 - 20 = 380 wide and
// 200 - 40 = 160 tall about (300, 400), so x 110..490 and y 320..480. Pivot outside the rect: the
// left edge is 100 - 2 * 50 = 0.
TEST_F(RectTransformTest, ScreenRectFollowsAnchorsPivotAndSizeDelta) {
  // The parent covers x 100..500, y 300..500 of the screen.
  SceneObject* canvas = MakeCanvas();
  RectTransform* parent = MakeBox(canvas, "Panel", {{100, 300}, {500, 500}});
  // clang-format off
  const RectCase cases[] = {
      {"centred point anchor",           {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50},  {0, 0},   {{250, 375}, {350, 425}}},
      {"bottom left, offset",            {0, 0},     {0, 0},     {0, 0},     {100, 50},  {10, 20}, {{110, 320}, {210, 370}}},
      {"top right, pivot top right",     {1, 1},     {1, 1},     {1, 1},     {100, 50},  {-5, -5}, {{395, 445}, {495, 495}}},
      {"stretched with insets",          {0, 0},     {1, 1},     {.5f, .5f}, {-20, -40}, {0, 0},   {{110, 320}, {490, 480}}},
      {"stretched across, fixed height", {0, .5f},   {1, .5f},   {.5f, .5f}, {0, 30},    {0, 10},  {{100, 395}, {500, 425}}},
      {"pivot outside the rect",         {0, 0},     {0, 0},     {2, 0},     {50, 50},   {0, 0},   {{0, 300}, {50, 350}}},
  };
  // clang-format on
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SceneObject* object = W.Make(c.Name, &parent->GetSceneObject());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(c.AnchorMin, c.AnchorMax);
    rect->SetPivot(c.Pivot);
    rect->SetSizeDelta(c.SizeDelta);
    rect->SetAnchoredPosition(c.Anchored);
    // Read before a frame has run for this object, so the query has to work from the properties
    // just set.
    ExpectRectNear(rect->GetScreenRect(), c.Expected);
    W.Step();  // the layout pass agrees with the query
    ExpectRectNear(rect->GetLaidOutFrame().Bounds(), c.Expected);
  }
}

TEST_F(RectTransformTest, NestedRectsTakeTheirParentsScaleAndRotation) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* outer = MakeBox(canvas, "Outer", {{100, 100}, {300, 300}});
  RectTransform* inner = MakeBox(&outer->GetSceneObject(), "Inner", {{0, 0}, {50, 20}});

  outer->SetLocalScale({2, 2, 1});  // about the outer pivot, its bottom left
  ExpectRectNear(inner->GetScreenRect(), {{100, 100}, {200, 140}});

  outer->SetLocalScale({1, 1, 1});
  outer->SetRotationZ(90);  // counter-clockwise: +x of the outer rect points up the screen
  // A quarter turn about (100, 100) sends an offset (x, y) to (-y, x), so the 50 x 20 rect becomes
  // 20 wide and 50 tall, to the left of the pivot.
  ExpectRectNear(inner->GetScreenRect(), {{80, 100}, {100, 150}});
  EXPECT_TRUE(inner->ContainsScreenPoint({90, 140}));
  EXPECT_FALSE(
      inner->ContainsScreenPoint({120, 110}));  // inside the unrotated box, not the turned one
}

// Width and height each give a ratio of screen to reference, and Match blends them in log space
// from width (0) to height (1). For 1080 x 480 the ratios are 1 and 480 / 1920 = 0.25, so the
// middle is sqrt(1 * 0.25) = 0.5, where a plain average would give 0.625.
TEST_F(RectTransformTest, CanvasScaleFactorFollowsTheReferenceResolution) {
  struct Case {
    glm::vec2 Screen;
    float Match;
    float Scale;
  } cases[] = {
      {{540, 960}, 0, 0.5f},      // half the reference either way
      {{1080, 960}, 0, 1.0f},     // width decides
      {{1080, 960}, 1, 0.5f},     // height decides
      {{1080, 480}, 0.5f, 0.5f},  // log-space middle of 1 and 0.25
  };
  SceneObject* object = MakeCanvas();
  Canvas* canvas = object->GetComponent<Canvas>();
  canvas->ScaleMode = ECanvasScaleMode::ScaleWithScreenSize;
  canvas->ReferenceResolution = {1080, 1920};
  SceneObject* child = W.Make("Full", object);
  auto* full = child->AddComponent<RectTransform>();
  full->SetAnchors({0, 0}, {1, 1});
  full->SetSizeDelta({0, 0});
  RectTransform* box = MakeBox(object, "Box", {{0, 0}, {200, 100}});
  for (const Case& c : cases) {
    Ui->SetScreenSize(static_cast<int>(c.Screen.x), static_cast<int>(c.Screen.y));
    canvas->MatchWidthOrHeight = c.Match;
    EXPECT_NEAR(canvas->GetScaleFactor(), c.Scale, 1e-4f);
    ExpectRectNear(full->GetScreenRect(), {{0, 0}, c.Screen}, 1e-2f);  // still the whole screen
    ExpectRectNear(box->GetScreenRect(), {{0, 0}, glm::vec2(200, 100) * c.Scale}, 1e-2f);
  }
}

TEST_F(RectTransformTest, ObjectPositionIsThePivotInScreenPixelsWhereverTheCanvasObjectIs) {
  SceneObject* canvas = MakeCanvas();
  canvas->SetPosition({7, -3, 5});  // the canvas object itself never moves the overlay
  canvas->SetLocalScale({0.5f, 0.5f, 0.5f});
  RectTransform* panel = MakeBox(canvas, "Panel", {{100, 200}, {400, 600}});
  RectTransform* icon = MakeBox(&panel->GetSceneObject(), "Icon", {{10, 20}, {60, 70}});
  W.Step();
  // Pivots are at the bottom left, so this is the sum of the nested offsets, 100 + 10 and 200 +
  // 20, with no trace of the canvas object's own offset or scale.
  const glm::vec3 p = icon->GetSceneObject().GetPosition();
  EXPECT_NEAR(p.x, 110, 1e-3f);
  EXPECT_NEAR(p.y, 220, 1e-3f);
  ExpectRectNear(icon->GetScreenRect(), {{110, 220}, {160, 270}});
}

TEST_F(RectTransformTest, MovingTheObjectMovesTheRectAndTheLayoutPassKeepsIt) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* layer = MakeBox(canvas, "Layer", {{100, 100}, {900, 1900}});
  RectTransform* popup = MakeBox(&layer->GetSceneObject(), "Popup", {{0, 0}, {40, 40}});
  W.Step();

  popup->GetSceneObject().SetPosition({300, 700, 0});  // as the collect popups fly
  EXPECT_NEAR(popup->GetScreenPosition().x, 300, 1e-3f);
  // The anchor is the layer's bottom left, at y 100, so an object placed at y 700 reads back 600.
  // Having the move in this value is what lets later passes leave the object in place.
  EXPECT_NEAR(popup->GetAnchoredPosition().y, 600, 1e-3f);
  W.Step(3);
  EXPECT_NEAR(popup->GetScreenPosition().x, 300, 1e-3f);
  EXPECT_NEAR(popup->GetScreenPosition().y, 700, 1e-3f);

  // Re-parenting keeps the place on screen, whatever the new parent's anchors.
  RectTransform* other = MakeBox(canvas, "Other", {{500, 500}, {600, 600}});
  other->SetAnchors({1, 1}, {1, 1});
  popup->GetSceneObject().SetParent(&other->GetSceneObject());
  W.Step();
  EXPECT_NEAR(popup->GetScreenPosition().x, 300, 1e-3f);
  EXPECT_NEAR(popup->GetScreenPosition().y, 700, 1e-3f);
}

TEST_F(RectTransformTest, AFreshCopyOfAMovedTemplateStartsWhereTheTemplateIs) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* layer = MakeBox(canvas, "Layer", {{0, 0}, {1000, 2000}});
  RectTransform* templ = MakeBox(&layer->GetSceneObject(), "RewardText", {{50, 50}, {150, 100}});
  W.Step();
  templ->GetSceneObject().SetPosition({400, 800, 0});  // moved this frame, no pass since
  // The clone is taken before a layout pass could settle the move, so the new x of 400, not the
  // original 50, must already be in what is copied.
  SceneObject* copy = W.World.Clone(templ->GetSceneObject(), &layer->GetSceneObject());
  auto* rect = copy->GetComponent<RectTransform>();
  EXPECT_NEAR(rect->GetScreenPosition().x, 400, 1e-3f);
  rect->SetScreenPosition({123, 456});
  EXPECT_NEAR(copy->GetPosition().x, 123, 1e-3f);  // the object follows at once
  EXPECT_NEAR(copy->GetPosition().y, 456, 1e-3f);
  W.Step();
  EXPECT_NEAR(rect->GetScreenPosition().y, 456, 1e-3f);
}

TEST_F(RectTransformTest, SetSizeKeepsTheAnchorsAndReadsBack) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* parent = MakeBox(canvas, "Bar", {{0, 0}, {400, 100}});
  SceneObject* object = W.Make("Fill", &parent->GetSceneObject());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchors({0.25f, 0}, {0.75f, 1});
  // The anchors span (0.75 - 0.25) * 400 = 200 of the parent's width, so a width of 300 leaves a
  // SizeDelta of 300 - 200 = 100.
  rect->SetSize({300, 50});
  EXPECT_EQ(rect->GetAnchorMin(), glm::vec2(0.25f, 0));
  EXPECT_NEAR(rect->GetSize().x, 300, 1e-4f);
  EXPECT_NEAR(rect->GetSize().y, 50, 1e-4f);
  EXPECT_NEAR(rect->GetSizeDelta().x, 100, 1e-4f);
  rect->SetSizeWithCurrentAnchors(1, 80);
  EXPECT_NEAR(rect->GetSize().y, 80, 1e-4f);
  EXPECT_NEAR(rect->GetParentSize().x, 400, 1e-4f);
}

TEST_F(RectTransformTest, WorldPointProjectsThroughTheCamera) {
  SceneObject* camera_object = W.Make("Camera");
  camera_object->SetTag(std::string(Camera::kMainCameraTag));
  camera_object->AddComponent<Camera>();
  SceneObject* canvas = MakeCanvas();
  RectTransform* layer = MakeBox(canvas, "Layer", {{0, 0}, {1000, 2000}});
  RectTransform* popup = MakeBox(&layer->GetSceneObject(), "Popup", {{0, 0}, {10, 10}});

  // The camera is at the origin, so the point projects to the screen centre (500, 1000), and the
  // last argument is a pixel offset added to that. With no camera passed, the tagged one made
  // above is used.
  ASSERT_TRUE(popup->SetScreenPositionFromWorld({0, 0, 10}, nullptr, {5, -5}));
  EXPECT_NEAR(popup->GetScreenPosition().x, 505, 1e-2f);  // straight ahead: the screen centre
  EXPECT_NEAR(popup->GetScreenPosition().y, 995, 1e-2f);

  camera_object->SetActive(false);
  // With the only camera inactive there is nothing to project through: the call returns false and
  // the popup keeps its earlier place.
  EXPECT_FALSE(popup->SetScreenPositionFromWorld({0, 0, 10}));
  EXPECT_NEAR(popup->GetScreenPosition().x, 505, 1e-2f);
}

}  // namespace
}  // namespace engine::uitest
