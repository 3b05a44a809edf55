/*
 * Presses and releases at screen points and checks which object hears them and what a button then
 * calls. The topmost raycast target under the press is hit, and the press goes from there to the
 * object that handles it, which may be a parent. That object keeps the press until the release,
 * and a click follows only if the release lands on it too. Probes count what reaches an object,
 * while listeners and bindings show what the button passed on. The last two tests take their
 * bindings from scene text instead of code.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

using entourage::test::LogCapture;

class PointerTest : public UiTest {
 protected:
  // A button with an image over `rect`, and a probe beside it.
  Button* MakeButton(SceneObject* parent, const std::string& name, UiRect rect) {
    // The image is the part a press can hit; it gives the button its area.
    Image* image = MakeImage(parent, name, rect);
    auto* button = image->GetSceneObject().AddComponent<Button>();
    // Counts events apart from the button, so a test can tell a tap that reached the object from a
    // click the button acted on.
    image->GetSceneObject().AddComponent<Probe>()->Label = name;
    return button;
  }
  // The object must hold a Probe, as those from MakeButton() do; the result is used without a null
  // check.
  static Probe& ProbeOf(Component* c) { return *c->GetComponent<Probe>(); }
};

TEST_F(PointerTest, TheTopmostGraphicTakesThePress) {
  // Later siblings draw on top; a canvas with a higher sort order is above all of a lower
  // one, whatever the order they were made in.
  SceneObject* high = MakeCanvas("High", 1);
  SceneObject* low = MakeCanvas("Low", 0);
  Button* under = MakeButton(low, "Under", {{0, 0}, {400, 400}});
  Button* over = MakeButton(low, "Over", {{200, 200}, {600, 600}});
  Button* top = MakeButton(high, "Top", {{500, 500}, {700, 700}});
  W.Step();

  struct Case {
    glm::vec2 At;
    // Null where the tap should reach nobody.
    Button* Expected;
  } cases[] = {{{100, 100}, under}, {{300, 300}, over}, {{550, 550}, top}, {{650, 300}, nullptr}};
  for (const Case& c : cases) {
    // The counts run on from case to case, so only the rise since this snapshot is compared.
    int before[3] = {ProbeOf(under).Clicks, ProbeOf(over).Clicks, ProbeOf(top).Clicks};
    Tap(c.At);
    Button* buttons[3] = {under, over, top};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ProbeOf(buttons[i]).Clicks - before[i], buttons[i] == c.Expected ? 1 : 0)
          << "tap at " << c.At.x << "," << c.At.y << " on "
          << buttons[i]->GetSceneObject().GetName();
  }

  // Moving a sibling to the back changes who is on top.
  over->GetSceneObject().SetSiblingIndex(0);
  Tap({300, 300});
  // The first click came from the tap at (100, 100); here Over has moved behind, so Under gets the
  // shared spot.
  EXPECT_EQ(ProbeOf(under).Clicks, 2);
}

TEST_F(PointerTest, CanvasGroupsDecideWhetherACoverBlocks) {
  SceneObject* canvas = MakeCanvas();
  Button* button = MakeButton(canvas, "Play", {{100, 100}, {300, 200}});
  // Made after the button, so it is drawn over it and covers it whole.
  Image* cover = MakeImage(canvas, "Fade", {{0, 0}, {1000, 2000}});
  auto* group = cover->GetSceneObject().AddComponent<CanvasGroup>();

  Tap({150, 150});
  EXPECT_EQ(ProbeOf(button).Clicks, 0) << "a blocking cover takes the tap";
  group->SetBlocksRaycasts(false);
  Tap({150, 150});
  EXPECT_EQ(ProbeOf(button).Clicks, 1) << "a cover that does not block lets it through";
  // With the group off, it cannot be what lets the tap through; the image's own flag has to do it.
  group->SetEnabled(false);
  cover->SetRaycastTarget(false);
  Tap({150, 150});
  EXPECT_EQ(ProbeOf(button).Clicks, 2);
}

TEST_F(PointerTest, ANonInteractableButtonIsNotClickedButStillCoversWhatIsBelow) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Disable)(Button&, CanvasGroup&);
  } cases[] = {
      {"button not interactable", [](Button& b, CanvasGroup&) { b.SetInteractable(false); }},
      {"group above not interactable", [](Button&, CanvasGroup& g) { g.SetInteractable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SceneObject* canvas = MakeCanvas(c.Name);
    Button* below = MakeButton(canvas, "Below", {{0, 0}, {500, 500}});
    // Has no graphic, so it cannot be hit itself; it only carries the group. Below stays outside
    // it, so the group's setting does not touch that button.
    RectTransform* panel = MakeBox(canvas, "Panel", {{0, 0}, {500, 500}});
    auto* group = panel->GetSceneObject().AddComponent<CanvasGroup>();
    Button* button = MakeButton(&panel->GetSceneObject(), "Skip", {{100, 100}, {200, 200}});
    int heard = 0;
    button->AddListener([&] { ++heard; });
    c.Disable(*button, *group);
    Tap({150, 150});
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ProbeOf(button).Clicks, 1) << "the object's own components still hear the tap";
    EXPECT_EQ(ProbeOf(below).Clicks, 0);
    // Every case uses the same screen area, so a canvas left active would compete for the next
    // tap.
    canvas->SetActive(false);
  }
}

TEST_F(PointerTest, APressOnALabelOrIconPressesTheButtonUnderneath) {
  SceneObject* canvas = MakeCanvas();
  Button* button = MakeButton(canvas, "Next", {{100, 100}, {500, 300}});
  RectTransform* label = MakeBox(&button->GetSceneObject(), "Label", {{0, 0}, {400, 200}});
  // A text takes no presses unless told to. Without this the tap would fall through to the
  // button's own image and prove nothing about labels.
  label->GetSceneObject().AddComponent<Text>()->SetRaycastTarget(true);
  Image* icon = MakeImage(&button->GetSceneObject(), "Icon", {{10, 10}, {60, 60}});
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  // This tap lands on the label and the next on the icon. Neither has a handler, so both go up to
  // the button.
  Tap({300, 200});
  Tap({130, 130});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Ui->FindPointerTarget(icon->GetSceneObject()), &button->GetSceneObject());
}

TEST_F(PointerTest, APlainComponentOnTheHitObjectHearsDownUpAndClick) {
  // The tap-to-play receiver: a full-screen image with a component that is no handler.
  SceneObject* canvas = MakeCanvas();
  Image* receiver = MakeImage(canvas, "TapToPlay", {{0, 0}, {1000, 2000}});
  receiver->SetColor({0, 0, 0, 0});  // invisible, still takes presses
  auto* probe = receiver->GetSceneObject().AddComponent<Probe>();
  Press({500, 500});
  EXPECT_EQ(probe->Downs, 1);
  EXPECT_EQ(probe->Clicks, 0);
  // Some way from the press but over the same object: the object decides, not the distance.
  Release({520, 480});
  EXPECT_EQ(probe->Ups, 1);
  EXPECT_EQ(probe->Clicks, 1);
}

TEST_F(PointerTest, AClickNeedsPressAndReleaseOnTheSameTarget) {
  SceneObject* canvas = MakeCanvas();
  Button* a = MakeButton(canvas, "A", {{0, 0}, {100, 100}});
  Button* b = MakeButton(canvas, "B", {{200, 0}, {300, 100}});
  Press({50, 50});
  // Held from the press until the release, wherever the pointer goes in between.
  EXPECT_EQ(Ui->GetPressTarget(), &a->GetSceneObject());
  Release({250, 50});  // slid off onto B
  EXPECT_EQ(ProbeOf(a).Ups, 1) << "the pressed object hears the release wherever it is";
  EXPECT_EQ(ProbeOf(a).Clicks, 0);
  EXPECT_EQ(ProbeOf(b).Clicks, 0);
  EXPECT_EQ(ProbeOf(b).Ups, 0);
  // Leaves no press target, so the release over A has nothing to complete.
  Press({500, 500});  // nothing there
  Release({50, 50});
  EXPECT_EQ(ProbeOf(a).Clicks, 0);
  EXPECT_EQ(Ui->GetPressTarget(), nullptr);
}

TEST_F(PointerTest, AClickCallsTheBindingsInOrderThenTheListenersOnce) {
  std::vector<std::string> trace;
  SceneObject* app = W.Make("App");
  auto* first = app->AddComponent<Probe>();
  first->Label = "first";
  // Both probes and the listeners write to one vector, which is what makes the order between them
  // visible. It must outlive the taps.
  first->Trace = &trace;
  SceneObject* menu = W.Make("Menu");
  auto* rect = menu->AddComponent<RectTransform>();  // the binding names this one...
  auto* second = menu->AddComponent<Probe>();        // ...and the probe beside it answers
  second->Label = "second";
  second->Trace = &trace;

  SceneObject* canvas = MakeCanvas();
  Image* image = MakeImage(canvas, "Play", {{0, 0}, {200, 100}});
  auto* button = image->GetSceneObject().AddComponent<Button>();
  button->GetOnClick().push_back({first, "StartPlay"});
  button->GetOnClick().push_back({rect, "Ping"});
  button->AddListener([&] { trace.push_back("listener 1"); });
  button->AddListener([&] { trace.push_back("listener 2"); });

  Tap({100, 50});
  EXPECT_EQ(trace, (std::vector<std::string>{"first.StartPlay", "second.Ping", "listener 1",
                                             "listener 2"}));
  W.Step(3);
  EXPECT_EQ(trace.size(), 4u) << "one tap, one click";
  button->RemoveAllListeners();
  Tap({100, 50});
  // Only the listeners were removed; the two bindings run again, 4 + 2 = 6.
  EXPECT_EQ(trace.size(), 6u);
}

TEST_F(PointerTest, ABindingThatReachesNobodyIsLoggedOnceByWidgetAndField) {
  // Made before the taps, so it catches what they log.
  LogCapture log;
  SceneObject* app = W.Make("App");
  auto* probe = app->AddComponent<Probe>();
  SceneObject* canvas = MakeCanvas();
  Image* image = MakeImage(canvas, "Restart", {{0, 0}, {200, 100}});
  auto* button = image->GetSceneObject().AddComponent<Button>();
  button->GetOnClick().push_back({probe, "Ping"});
  // A name the probe does not answer to. The check below counts this exact spelling, so change
  // both together.
  button->GetOnClick().push_back({probe, "OnRestartClikced"});
  Tap({100, 50});
  Tap({100, 50});
  // One Ping per tap: the binding that fails does not hold up the others, and its message comes
  // once for two taps.
  EXPECT_EQ(probe->Calls.size(), 2u) << "the good binding still runs";
  EXPECT_EQ(log.Count("OnRestartClikced"), 1);
  EXPECT_TRUE(log.Contains("/Canvas/Restart"));
  // Counted from zero, so this is the second binding.
  EXPECT_TRUE(log.Contains("OnClick[1]"));
}

TEST_F(PointerTest, IsPointerOverUiOnlyOverRaycastTargets) {
  SceneObject* canvas = MakeCanvas();
  MakeImage(canvas, "Hud", {{0, 1800}, {1000, 2000}});
  MakeBox(canvas, "Caption", {{0, 1000}, {1000, 1100}})
      ->GetSceneObject()
      .AddComponent<Text>()
      ->SetText("LV. 3");
  RectTransform* area = MakeBox(canvas, "JoystickArea", {{0, 0}, {1000, 900}});
  area->GetSceneObject().AddComponent<Image>();
  // An image alone would count as UI, as the Hud does. With the joystick on the same object the
  // area does not, so a press that steers is not reported as one on the UI.
  area->GetSceneObject().AddComponent<VirtualJoystick>();
  struct Case {
    glm::vec2 At;
    bool Over;
  } cases[] = {
      {{500, 1900}, true}, {{500, 1050}, false}, {{500, 400}, false}, {{500, 1500}, false}};
  for (const Case& c : cases) {
    // Both questions are asked while the pointer is still down, before the release.
    Press(c.At);
    EXPECT_EQ(Ui->IsPointerOverUi(), c.Over) << c.At.y;
    EXPECT_EQ(Ui->WasPressOverUi(), c.Over) << c.At.y;
    Release(c.At);
  }
}

TEST_F(PointerTest, ABindingToAMissingObjectIsALoadErrorNamingFileObjectAndField) {
  // Only the second target is wrong, as no object is called /Ap. The first shows that a good
  // binding adds no error of its own. A target is an object path, with the component type after
  // the colon.
  const char* scene = R"({"objects": [
    {"name": "App", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "OnClick": [{"Target": "/App:Probe", "Operation": "StartPlay"},
                                       {"Target": "/Ap:Probe", "Operation": "StartPlay"}]}]}]}]})";
  std::vector<LoadError> errors;
  // The scene comes from the string; the path is passed along and returns as the error's File.
  auto root = W.World.GetContent().BuildSceneFromText("scenes/Menu.json", scene, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].File, "scenes/Menu.json");
  EXPECT_EQ(errors[0].ObjectPath, "/Canvas/Play");
  EXPECT_EQ(errors[0].Field, "Button.OnClick[1].Target");
  EXPECT_NE(errors[0].Message.find("/Ap"), std::string::npos);
}

TEST_F(PointerTest, AButtonWiredInASceneFileCallsItsOperation) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ui_scene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the world loads it. LoadSceneNow("Menu") finds it by this folder and name.
  std::ofstream(dir / "scenes" / "Menu.json") << R"({"objects": [
    {"name": "App", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "SortOrder": 2}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0],
         "SizeDelta": [300, 100], "AnchoredPosition": [100, 200]},
        {"type": "Image", "Color": [0.2, 0.8, 0.2, 1]},
        {"type": "Button", "OnClick": [{"Target": "/App", "Operation": "StartPlay"}]}]}]}]})";
  {
    // A world of its own, rooted in the new folder. The inner scope ends it before the folder is
    // removed.
    entourage::test::TestWorld world(dir.string());
    // Has to come before the load, because the scene names its components by type.
    RegisterUiTypes();
    InstallUi(world.World).SetScreenSize(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(world.World.LoadSceneNow("Menu"));
    // Inside the button, which spans 100..400 by 200..300. Down and up each get a step of their
    // own; without one in between, the press would never be seen.
    world.Input.SetPointer(true, {150, 250});
    world.Step();
    world.Input.SetPointer(false, {150, 250});
    world.Step();
    Probe* probe = world.World.FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    // The target here names only the object, without a component, and the probe on it still
    // answers, exactly once.
    EXPECT_EQ(probe->Calls, (std::vector<std::string>{"StartPlay"}));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::uitest
