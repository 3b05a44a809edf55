#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_draw.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/text.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

// Counts heap allocations while a test asks for it (this test program only). Not inlined:
// seen through, GCC pairs malloc and free inside them with the new and delete at each call
// site and reports a mismatched deallocation (-Wmismatched-new-delete).
namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// Kept out of line: inlined into a caller, g++ pairs the malloc with a delete it cannot see
// through and warns of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine::uitest {
namespace {

class SteadyFrameTest : public UiTest {};

TEST_F(SteadyFrameTest, ASteadyHudFrameAllocatesNothing) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* list = MakeBox(canvas, "List", {{0, 1000}, {1000, 2000}});
  list->GetSceneObject().AddComponent<VerticalLayoutGroup>()->Spacing = 4;
  list->GetSceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  for (int i = 0; i < 20; ++i) {
    Image* row = MakeImage(&list->GetSceneObject(), "Row", {{0, 0}, {1000, 40}});
    row->GetSceneObject().AddComponent<Button>();
    MakeBox(&row->GetSceneObject(), "Label", {{0, 0}, {200, 40}})
        ->GetSceneObject()
        .AddComponent<Text>()
        ->SetText("row");
  }
  RectTransform* area = MakeBox(canvas, "Joystick", {{0, 0}, {1000, 1000}});
  auto* stick = area->GetSceneObject().AddComponent<VirtualJoystick>();
  stick->Background =
      MakeImage(&area->GetSceneObject(), "Background", {{0, 0}, {200, 200}})->GetRectTransform();
  auto* counter =
      MakeBox(canvas, "Coins", {{0, 900}, {200, 950}})->GetSceneObject().AddComponent<Text>();
  counter->SetText("000000");

  std::vector<UiDrawCommand> commands;
  W.Input.SetPointer(true, {500, 500});
  W.Step(3);
  BuildCanvasDrawList(W.World, kScreenWidth, kScreenHeight, commands);

  gAllocations = 0;
  gCounting = true;
  for (int frame = 0; frame < 30; ++frame) {
    W.Input.MovePointer(
        {500.0f + static_cast<float>(frame), 520});  // the joystick is held and steering
    counter->SetText(frame % 2 ? "000123" : "000124");
    W.Step();
    BuildCanvasDrawList(W.World, kScreenWidth, kScreenHeight, commands);
  }
  gCounting = false;
  EXPECT_EQ(gAllocations, 0);
  EXPECT_NE(stick->Direction().x, 0);
  EXPECT_FALSE(commands.empty());
}

}  // namespace
}  // namespace engine::uitest
