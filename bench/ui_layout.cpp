// Figures for the UI canvas: one layout pass over a HUD of 500 widgets (a list of 50 rows,
// each a horizontal group of an icon and a label four times over, plus a filled bar), a
// whole headless frame of it with the pointer held and moving, and building its draw list.
// A pass runs only when something changed: LayoutPassOf500Widgets forces a full one every
// time, LayoutCheckOf500WidgetsUnchanged is what a frame that changes nothing pays (the
// check alone), LayoutOf500WidgetsAfterATextChange a frame where one label's text changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_draw.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/image.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"

namespace {

// The benchmark names promise 500 widgets: 50 rows of 10. Changing either constant makes those
// names untrue, though the counters follow Hud::Widgets, which is counted while building.
constexpr int kRows = 50;
constexpr int kPairsPerRow = 4;  // each row: itself, 4 icons, 4 labels, 1 bar = 10 widgets

// Returns the rect rather than the object, so callers reach the object through GetSceneObject() to
// add the component that makes it an icon, label, bar or group.
engine::RectTransform* AddRect(engine::World& world, const std::string& name,
                               engine::SceneObject* parent, glm::vec2 size) {
  auto* rect = world.CreateObject(name, parent)->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

// The world's input source is the address of this struct's own Input, so a Hud has to stay where
// it was constructed; each benchmark keeps one as a local for its whole run.
struct Hud {
  engine::World World;
  engine::ScriptedInput Input;
  engine::UiService* Ui = nullptr;
  int Widgets = 0;

  Hud() {
    engine::RegisterUiTypes();
    World.GetInput().SetSource(&Input);
    World.LoadSceneNow("Bench", [](engine::SceneObject&) {});
    Ui = &engine::InstallUi(World);
    Ui->SetScreenSize(1080, 1920);
    engine::SceneObject* canvas = World.CreateObject("Canvas");
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->ScaleMode = engine::ECanvasScaleMode::ScaleWithScreenSize;

    // The list starts with height 0 and takes it from its content through the fitter below: 50
    // rows of 32 with 49 gaps of 4 come to 1796.
    engine::RectTransform* list = AddRect(World, "List", canvas, {1000, 0});
    auto* column = list->GetSceneObject().AddComponent<engine::VerticalLayoutGroup>();
    column->Spacing = 4;
    column->ChildForceExpandHeight = false;
    list->GetSceneObject().AddComponent<engine::ContentSizeFitter>()->VerticalFit =
        engine::EFitMode::PreferredSize;
    for (int r = 0; r < kRows; ++r) {
      engine::RectTransform* row =
          AddRect(World, "Row" + std::to_string(r), &list->GetSceneObject(), {1000, 32});
      auto* group = row->GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>();
      group->Spacing = 8;
      group->ChildAlignment = engine::ETextAnchor::MiddleLeft;
      group->ChildForceExpandWidth = false;
      // The row counts itself here, its pairs add 4 x 2 and the bar adds 1, which makes 10 a row
      // and 500 at the end. The canvas and the list are not counted.
      ++Widgets;
      for (int i = 0; i < kPairsPerRow; ++i) {
        AddRect(World, "Icon", &row->GetSceneObject(), {32, 32})
            ->GetSceneObject()
            .AddComponent<engine::Image>();
        auto* label = AddRect(World, "Label", &row->GetSceneObject(), {180, 32})
                          ->GetSceneObject()
                          .AddComponent<engine::Text>();
        // Each label gets its own text, since the pair index stays below 10: row 7 holds +70 to
        // +73.
        label->SetText("+" + std::to_string(r * 10 + i));
        Widgets += 2;
      }
      auto* bar = AddRect(World, "Bar", &row->GetSceneObject(), {100, 16})
                      ->GetSceneObject()
                      .AddComponent<engine::Image>();
      bar->SetFillMethod(engine::EFillMethod::Horizontal);
      bar->SetFillAmount(0.5f);
      ++Widgets;
    }
    // Runs one frame before any timed loop, so the first frame of the new objects stays out of the
    // figures.
    World.Step();
  }
};

void LayoutPassOf500Widgets(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    // Without this the second and later iterations would time only the unchanged check.
    hud.Ui->InvalidateLayout();
    hud.Ui->UpdateLayout();
  }
  state.counters["widgets"] = hud.Widgets;
  // The inverted rate is elapsed time divided by widgets handled, in seconds: passes of 50 us over
  // 500 widgets show as 100n.
  state.counters["ns_per_widget"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * hud.Widgets,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LayoutPassOf500Widgets)->Unit(benchmark::kMicrosecond);

void LayoutCheckOf500WidgetsUnchanged(benchmark::State& state) {
  Hud hud;
  // Settles any pending layout before the pass count is read, so the loop starts from an unchanged
  // HUD and passes_per_call should be 0.
  hud.Ui->UpdateLayout();
  const std::uint64_t passes = hud.Ui->GetLayoutPassCount();
  for (auto _ : state) hud.Ui->UpdateLayout();
  state.counters["widgets"] = hud.Widgets;
  state.counters["passes_per_call"] = static_cast<double>(hud.Ui->GetLayoutPassCount() - passes) /
                                      static_cast<double>(state.iterations());
  state.counters["ns_per_widget"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * hud.Widgets,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LayoutCheckOf500WidgetsUnchanged)->Unit(benchmark::kMicrosecond);

void LayoutOf500WidgetsAfterATextChange(benchmark::State& state) {
  Hud hud;
  // The path repeats the object names given in Hud's constructor and its result is used unchecked,
  // so a rename there must be made here too.
  engine::Text* label =
      hud.World.GetSceneRoot().Find("Canvas/List/Row7/Label")->GetComponent<engine::Text>();
  // The index flips before use, giving +22, +1, +22 and so on. Every call therefore brings a text
  // unlike the last, and the differing lengths can alter the label's preferred width as well.
  const std::string texts[2] = {"+1", "+22"};
  int i = 0;
  const std::uint64_t passes = hud.Ui->GetLayoutPassCount();
  for (auto _ : state) {
    label->SetText(texts[i ^= 1]);
    hud.Ui->UpdateLayout();
  }
  state.counters["widgets"] = hud.Widgets;
  state.counters["passes_per_call"] = static_cast<double>(hud.Ui->GetLayoutPassCount() - passes) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(LayoutOf500WidgetsAfterATextChange)->Unit(benchmark::kMicrosecond);

void HeadlessFrameOf500WidgetsWithThePointerHeld(benchmark::State& state) {
  Hud hud;
  hud.Input.SetPointer(true, {540, 960});
  // The frame that takes the press runs untimed; the loop then measures only frames with the
  // pointer already down.
  hud.World.Step();
  const std::uint64_t passes = hud.Ui->GetLayoutPassCount();
  float x = 0;
  for (auto _ : state) {
    // x climbs by 7 up to 1001, the first value above 1000, then returns to 0. It stays inside the
    // 1080 wide screen and differs from the previous frame each time.
    x = x > 1000 ? 0 : x + 7;
    hud.Input.MovePointer({x, 960});
    hud.World.Step();
  }
  state.counters["widgets"] = hud.Widgets;
  state.counters["passes_per_frame"] = static_cast<double>(hud.Ui->GetLayoutPassCount() - passes) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(HeadlessFrameOf500WidgetsWithThePointerHeld)->Unit(benchmark::kMicrosecond);

void DrawListOf500Widgets(benchmark::State& state) {
  Hud hud;
  // Kept outside the loop so that storage grown by one build can serve the next; the commands
  // counter reads its size after the last build.
  std::vector<engine::UiDrawCommand> commands;
  for (auto _ : state) {
    engine::BuildCanvasDrawList(hud.World, 1080, 1920, commands);
    benchmark::DoNotOptimize(commands.data());
  }
  state.counters["commands"] = static_cast<double>(commands.size());
}
BENCHMARK(DrawListOf500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
