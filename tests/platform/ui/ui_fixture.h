// A world with the UI service on a 1000 x 2000 screen, and helpers to build widgets in code.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_service.h"
#include "support/test_world.h"

namespace engine::uitest {

inline constexpr int kScreenWidth = 1000;
inline constexpr int kScreenHeight = 2000;

// Counts the pointer hooks it hears and answers the operations "Ping" and "StartPlay".
class Probe : public Component {
  ENGINE_TYPE(Probe)
 public:
  int Downs = 0, Ups = 0, Clicks = 0;
  std::vector<std::string>* Trace = nullptr;
  std::string Label = "probe";
  void OnPointerDown(const PointerEvent&) override { ++Downs; }
  void OnPointerUp(const PointerEvent&) override { ++Ups; }
  void OnPointerClick(const PointerEvent&) override { ++Clicks; }
  static void Operations(OpTable& ops) {
    ops("Ping", [](Probe& p) { p.Heard("Ping"); });
    ops("StartPlay", [](Probe& p) { p.Heard("StartPlay"); });
  }
  void Heard(std::string_view operation) {
    Calls.emplace_back(operation);
    if (Trace) Trace->push_back(Label + "." + std::string(operation));
  }
  std::vector<std::string> Calls;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    RegisterUiTypes();
    TypeRegistry::Global().Register<Probe>();
    Ui = &InstallUi(W.World);
    Ui->SetScreenSize(kScreenWidth, kScreenHeight);
  }

  SceneObject* MakeCanvas(const std::string& name = "Canvas", int sort_order = 0) {
    SceneObject* object = W.Make(name);
    object->AddComponent<Canvas>()->SortOrder = sort_order;
    return object;
  }

  // A rect anchored at its parent's bottom left with its pivot there: `rect` is in the
  // parent's units from the parent's bottom left (screen pixels on an unscaled canvas).
  RectTransform* MakeBox(SceneObject* parent, const std::string& name, UiRect rect) {
    SceneObject* object = W.Make(name, parent);
    auto* r = object->AddComponent<RectTransform>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetSizeDelta(rect.Size());
    r->SetAnchoredPosition(rect.Min);
    return r;
  }

  Image* MakeImage(SceneObject* parent, const std::string& name, UiRect rect) {
    return MakeBox(parent, name, rect)->GetSceneObject().AddComponent<Image>();
  }

  void Press(glm::vec2 p) {
    W.Input.SetPointer(true, p);
    W.Step();
  }
  void DragTo(glm::vec2 p) {
    W.Input.SetPointer(true, p);
    W.Step();
  }
  void Release(glm::vec2 p) {
    W.Input.SetPointer(false, p);
    W.Step();
  }
  void Tap(glm::vec2 p) {
    Press(p);
    Release(p);
  }

  entourage::test::TestWorld W;
  UiService* Ui = nullptr;
};

inline void ExpectRectNear(const UiRect& actual, const UiRect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.Min.x, expected.Min.x, tolerance);
  EXPECT_NEAR(actual.Min.y, expected.Min.y, tolerance);
  EXPECT_NEAR(actual.Max.x, expected.Max.x, tolerance);
  EXPECT_NEAR(actual.Max.y, expected.Max.y, tolerance);
}

}  // namespace engine::uitest
