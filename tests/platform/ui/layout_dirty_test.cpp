// The layout pass runs only when something it reads changed: a frame that changes nothing
// skips it, and a frame after any change ends laid out exactly as a full pass lays it out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace engine::uitest {
namespace {

// Everything a pass produces: every rect's laid-out frame and the draw items.
struct SLaidOut {
  // Always in the order Read() fills it: the list, the rows, the labels, the badge.
  std::vector<UiRect> Frames;
  // Sources, ItemFrames and Alphas run in parallel, one entry per draw item in draw order. The
  // pointers are only compared, never followed, so a snapshot may outlive a destroyed widget.
  std::vector<const Graphic*> Sources;
  std::vector<UiRect> ItemFrames;
  std::vector<float> Alphas;
  // Floats are compared exactly, so even a rounding-sized difference between a normal frame and a
  // full pass counts.
  bool operator==(const SLaidOut& o) const {
    auto same = [](const std::vector<UiRect>& a, const std::vector<UiRect>& b) {
      // Must come first: the loop indexes b by a's size.
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Min != b[i].Min || a[i].Max != b[i].Max) return false;
      return true;
    };
    return same(Frames, o.Frames) && Sources == o.Sources && same(ItemFrames, o.ItemFrames) &&
           Alphas == o.Alphas;
  }
};

class LayoutDirtyTest : public UiTest {
 protected:
  // A scaled canvas with a fitted list of rows (an icon and a label each, the second row in a
  // faded group), and a free badge placed by hand.
  LayoutDirtyTest() {
    SceneObject* canvas_object = MakeCanvas();
    TheCanvas = canvas_object->GetComponent<Canvas>();
    // In this mode the screen size and MatchWidthOrHeight feed the layout, which two of the change
    // cases rely on.
    TheCanvas->ScaleMode = ECanvasScaleMode::ScaleWithScreenSize;
    List = MakeBox(canvas_object, "List", {{100, 500}, {900, 900}});
    Column = List->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    Column->Spacing = 4;
    Column->ChildForceExpandHeight = false;
    Fitter = List->GetSceneObject().AddComponent<ContentSizeFitter>();
    Fitter->VerticalFit = EFitMode::PreferredSize;
    for (int r = 0; r < 3; ++r) {
      RectTransform* row =
          MakeBox(&List->GetSceneObject(), "Row" + std::to_string(r), {{0, 0}, {800, 40}});
      auto* group = row->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
      group->Spacing = 6;
      group->ChildForceExpandWidth = false;
      Rows.push_back(row);
      Icons.push_back(MakeImage(&row->GetSceneObject(), "Icon", {{0, 0}, {40, 40}}));
      RectTransform* label = MakeBox(&row->GetSceneObject(), "Label", {{0, 0}, {10, 40}});
      // The width follows the text, so a new text or font size has to reach the layout as well.
      label->GetSceneObject().AddComponent<ContentSizeFitter>()->HorizontalFit =
          EFitMode::PreferredSize;
      Labels.push_back(label->GetSceneObject().AddComponent<Text>());
      Labels.back()->SetText("row " + std::to_string(r));
    }
    Element = Rows[0]->GetSceneObject().AddComponent<LayoutElement>();
    Group = Rows[1]->GetSceneObject().AddComponent<CanvasGroup>();
    Group->SetAlpha(0.5f);
    Badge = MakeImage(canvas_object, "Badge", {{10, 10}, {60, 60}});
    Settle();
  }

  // Lets the layout come to rest, so that a test starts counting with no pass pending.
  void Settle() {
    for (int i = 0; i < 3; ++i) W.Step();
  }

  // Takes the frames as they stand, without starting a pass. Icons are seen only through the draw
  // items, so the case that destroys one leaves no dead pointer to follow here.
  SLaidOut Read() const {
    SLaidOut out;
    for (RectTransform* rect : {List, Rows[0], Rows[1], Rows[2]})
      out.Frames.push_back(rect->GetLaidOutFrame().Bounds());
    for (const Text* label : Labels)
      out.Frames.push_back(RectTransform::Of(label->GetSceneObject())->GetLaidOutFrame().Bounds());
    out.Frames.push_back(RectTransform::Of(Badge->GetSceneObject())->GetLaidOutFrame().Bounds());
    for (const UiDrawItem& item : Ui->GetDrawItems()) {
      out.Sources.push_back(item.Source);
      out.ItemFrames.push_back(item.Frame.Bounds());
      out.Alphas.push_back(item.Alpha);
    }
    return out;
  }

  // What a full pass gives from the state as it is now.
  SLaidOut FullPass() {
    // Without this, UpdateLayout() could skip the pass and Read() would compare the state with
    // itself.
    Ui->InvalidateLayout();
    Ui->UpdateLayout();
    return Read();
  }

  Canvas* TheCanvas = nullptr;
  RectTransform* List = nullptr;
  VerticalLayoutGroup* Column = nullptr;
  ContentSizeFitter* Fitter = nullptr;
  LayoutElement* Element = nullptr;
  CanvasGroup* Group = nullptr;
  Image* Badge = nullptr;
  std::vector<RectTransform*> Rows;
  std::vector<Image*> Icons;
  std::vector<Text*> Labels;
};

TEST_F(LayoutDirtyTest, FramesThatChangeNothingSkipThePass) {
  const SLaidOut before = Read();
  const std::uint64_t passes = Ui->GetLayoutPassCount();
  W.Input.SetPointer(true, {500, 1000});  // a press on nothing that reacts changes nothing
  for (int i = 0; i < 10; ++i) W.Step();
  EXPECT_EQ(Ui->GetLayoutPassCount(), passes);
  EXPECT_TRUE(Read() == before);
  // Comes after the count check, since it forces a pass of its own.
  EXPECT_TRUE(FullPass() == before);
}

TEST_F(LayoutDirtyTest, EveryKindOfChangeLaysOutAgainAsAFullPassWould) {
  // The cases share one scene and pile up, so their order counts: the group's alpha changes before
  // its row is switched off, and the icon is destroyed last, when no later case needs it.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"a rect's size",
       [&] {
         Rows[2]->SetSizeDelta({700, 60});
       }},
      {"a rect's position",
       [&] {
         Badge->GetRectTransform()->SetAnchoredPosition({30, 40});
       }},
      {"the object moved by hand",
       [&] {
         // Goes past the RectTransform and moves the scene object itself, which the layout has to
         // notice too.
         Badge->GetSceneObject().SetLocalPosition({200, 300, 0});
       }},
      {"a scale",
       [&] {
         Badge->GetSceneObject().SetLocalScale({2, 2, 1});
       }},
      {"a text", [&] { Labels[1]->SetText("a much longer label"); }},
      {"a font size", [&] { Labels[0]->SetFontSize(30); }},
      {"a group's alpha", [&] { Group->SetAlpha(0.25f); }},
      {"an active flag", [&] { Rows[1]->GetSceneObject().SetActive(false); }},
      {"an enabled graphic", [&] { Icons[2]->SetEnabled(false); }},
      {"a layout setting", [&] { Column->Spacing = 20; }},
      {"a padding", [&] { Column->Padding.Top = 15; }},
      {"a layout element", [&] { Element->IgnoreLayout = true; }},
      {"a fitter mode", [&] { Fitter->HorizontalFit = EFitMode::PreferredSize; }},
      {"a canvas setting", [&] { TheCanvas->MatchWidthOrHeight = 1; }},
      {"the screen size", [&] { Ui->SetScreenSize(800, 1200); }},
      {"a new widget",
       [&] {
         // Read() does not list the new image among its frames; it shows up as an added draw item.
         MakeImage(&Rows[0]->GetSceneObject(), "New", {{0, 0}, {20, 20}});
       }},
      {"a destroyed widget", [&] { W.World.Destroy(&Icons[0]->GetSceneObject()); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    const SLaidOut before = Read();
    const std::uint64_t passes = Ui->GetLayoutPassCount();
    change();
    // A single step has to be enough: the change must be laid out by the end of its own frame.
    W.Step();
    // More than one pass is allowed here, none is not.
    EXPECT_GT(Ui->GetLayoutPassCount(), passes);
    const SLaidOut after = Read();
    // Proves that the case has a visible effect; a change that did nothing would pass the next
    // check for free.
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(FullPass() == after);
    // And the next frames, with nothing changed, settle without passes.
    Settle();
    // Counted only after settling, because FullPass() has just forced a pass.
    const std::uint64_t settled = Ui->GetLayoutPassCount();
    W.Step();
    EXPECT_EQ(Ui->GetLayoutPassCount(), settled);
  }
}

}  // namespace
}  // namespace engine::uitest
