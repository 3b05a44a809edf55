/*
 * Turns the canvas draw list of a world into labelled rectangles, then reports texts that outgrow
 * their rects and boxes that collide. Collect does the work for both public functions: it matches
 * draw commands to scene objects, measures and aligns texts, sorts images into buttons and panels,
 * clips the boxes and finally drops covered signs. CollectHudBoxes hands out the bare boxes, while
 * FindHudOverlaps also needs the measured block, the unclipped rect and the object kept beside
 * each box. Y grows upward here, so a rect's Max.y is its top edge.
 */
#include "screens/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_draw.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"

namespace entourage::test {

namespace {

using engine::ETextAnchor;
using engine::UiRect;

// The share of the spare width that goes to the left of a text block; left anchors take the
// default, 0.
float Horizontal(ETextAnchor a) {
  switch (a) {
    case ETextAnchor::UpperCenter:
    case ETextAnchor::MiddleCenter:
    case ETextAnchor::LowerCenter:
      return 0.5f;
    case ETextAnchor::UpperRight:
    case ETextAnchor::MiddleRight:
    case ETextAnchor::LowerRight:
      return 1;
    default:
      return 0;
  }
}

float Vertical(ETextAnchor a) {  // 0 at the top, 1 at the bottom
  switch (a) {
    case ETextAnchor::MiddleLeft:
    case ETextAnchor::MiddleCenter:
    case ETextAnchor::MiddleRight:
      return 0.5f;
    case ETextAnchor::LowerLeft:
    case ETextAnchor::LowerCenter:
    case ETextAnchor::LowerRight:
      return 1;
    default:
      return 0;
  }
}

// The size of a text block as the window lays it out: each authored line on its own, wrapped
// word by word at the rect's width when the text wraps.
struct TextBlock {
  float Width = 0, Height = 0;
  int Lines = 0;
};

// A wrap of zero or less turns wrapping off, so only newlines split the text. A trailing newline
// adds an empty line: "A\n" counts as two.
TextBlock Measure(const engine::UiService& ui, std::string_view text, float size, float wrap) {
  TextBlock block;
  // One fixed sample sets the height of each line, so an empty line still takes up a full row.
  const float line_height = ui.MeasureText("Ag", size).y;
  auto add_line = [&](std::string_view line) {
    block.Width = std::max(block.Width, ui.MeasureText(line, size).x);
    block.Height += line_height;
    ++block.Lines;
  };
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (wrap <= 0) {
      add_line(line);
    } else {
      std::string current;
      size_t at = 0;
      while (at <= line.size()) {
        const size_t space = std::min(line.find(' ', at), line.size());
        const std::string_view word = line.substr(at, space - at);
        const std::string candidate =
            current.empty() ? std::string(word) : current + " " + std::string(word);
        // A word is never split: one wider than the wrap width stays alone on its line and widens
        // the block beyond the rect. At wrap 100, words 60 and 70 wide give two lines and a block
        // 70 wide.
        if (!current.empty() && ui.MeasureText(candidate, size).x > wrap) {
          add_line(current);
          current.assign(word);
        } else {
          current = candidate;
        }
        at = space + 1;
      }
      add_line(current);
    }
    if (end >= text.size()) break;
    start = end + 1;
  }
  return block;
}

// The nearest root canvas up the parent chain decides; nested canvases are passed over, and an
// object under no root canvas counts as overlay.
bool IsOverlay(const engine::SceneObject& object) {
  for (const engine::SceneObject* o = &object; o; o = o->GetParent())
    if (const engine::Canvas* canvas = o->GetComponent<engine::Canvas>();
        canvas && canvas->IsRootCanvas())
      return canvas->IsOverlay();
  return true;
}

bool IsAncestor(const engine::SceneObject& a, const engine::SceneObject& b) {
  for (const engine::SceneObject* o = b.GetParent(); o; o = o->GetParent())
    if (o == &a) return true;
  return false;
}

// A panel is an image that carries a text of its own: a bar with its label, a box with its
// count, a card with its lines.
bool CarriesText(const engine::SceneObject& object) {
  // Only direct children count, so a text nested deeper does not make this object a panel.
  for (size_t i = 0; i < object.GetChildCount(); ++i) {
    const engine::SceneObject& child = *object.GetChild(i);
    if (!child.IsActiveInHierarchy()) continue;
    if (const engine::Text* text = child.GetComponent<engine::Text>();
        text && text->IsEnabled() && !text->GetText().empty())
      return true;
  }
  return false;
}

std::string Pixels(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

struct Found {
  HudBox Box;
  // Points into the world without owning the object, so it must not outlive it.
  const engine::SceneObject* Object = nullptr;
  TextBlock Block;
  UiRect Own;  // a text's own rect
};

// The world-space signs are drawn before every overlay: one that lies wholly under a nearly
// opaque overlay image (a result card, the top bar) is covered, not in the way.
constexpr float kCoveringAlpha = 0.85f;

std::vector<Found> Collect(engine::World& world, int width, int height) {
  std::vector<Found> out;
  std::vector<UiRect> covers;
  std::vector<engine::UiDrawCommand> commands;
  engine::BuildCanvasDrawList(world, width, height, commands);
  const engine::UiService* ui = world.GetService<engine::UiService>();
  if (!ui) return out;
  // Draw commands name their source by id only; this map leads back to the scene object.
  std::unordered_map<engine::ObjectId, const engine::SceneObject*> objects;
  for (const engine::UiDrawItem& item : ui->GetDrawItems())
    objects[item.Source->GetSceneObject().GetId()] = &item.Source->GetSceneObject();
  const UiRect screen{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};

  for (const engine::UiDrawCommand& c : commands) {
    const auto it = objects.find(c.Source);
    if (it == objects.end()) continue;
    const engine::SceneObject& object = *it->second;
    Found f;
    f.Object = &object;
    f.Box.Path = object.GetPath();
    f.Box.Overlay = IsOverlay(object);
    // Covers are noted before the filters below, because an image without a text gets no box but
    // can still hide a sign. Images with a fill method are left out, since they may paint just
    // part of their bounds.
    if (c.Kind != engine::UiDrawKind::Text && f.Box.Overlay && c.Color.a >= kCoveringAlpha &&
        c.FillMethod == engine::EFillMethod::None)
      covers.push_back(c.Clipped ? c.Bounds.Intersect(c.Clip) : c.Bounds);
    if (c.Kind == engine::UiDrawKind::Text) {
      if (c.Color.a < 0.05f) continue;
      const float wrap =
          c.HorizontalOverflow == engine::EHorizontalWrapMode::Wrap ? c.Bounds.Width() : 0;
      f.Block = Measure(*ui, c.TextContent, std::max(1.0f, c.FontSize), wrap);
      // The spare room is split by the anchor: a block 80 wide centred in a rect 200 wide starting
      // at x = 100 begins at 100 + 120 * 0.5 = 160. When the block is larger than the rect the
      // spare room is negative, and a centred block sticks out on both sides.
      const float left =
          c.Bounds.Min.x + (c.Bounds.Width() - f.Block.Width) * Horizontal(c.Alignment);
      const float top =
          c.Bounds.Max.y - (c.Bounds.Height() - f.Block.Height) * Vertical(c.Alignment);
      f.Box.Kind = "text";
      f.Box.Rect = {{left, top - f.Block.Height}, {left + f.Block.Width, top}};
      // Stays unclipped, so a mask or the screen's edge cannot pass for a text spilling out.
      f.Own = c.Bounds;
    } else {
      if (c.Color.a < 0.02f) continue;
      const engine::Button* button = object.GetComponent<engine::Button>();
      if (button && button->IsEnabled())
        f.Box.Kind = "button";
      else if (CarriesText(object))
        f.Box.Kind = "panel";
      else
        continue;
      f.Box.Rect = c.Bounds;
    }
    if (c.Clipped) f.Box.Rect = f.Box.Rect.Intersect(c.Clip);
    f.Box.Rect = f.Box.Rect.Intersect(screen);
    if (f.Box.Rect.Width() <= 0 || f.Box.Rect.Height() <= 0) continue;
    out.push_back(std::move(f));
  }
  // This waits until the loop is done, as a cover may come later in the list than the sign it
  // hides. One cover must hold the whole sign; two that hide it only together do not count.
  std::erase_if(out, [&](const Found& f) {
    return !f.Box.Overlay && std::any_of(covers.begin(), covers.end(), [&](const UiRect& r) {
      return r.Contains(f.Box.Rect.Min) && r.Contains(f.Box.Rect.Max);
    });
  });
  return out;
}

}  // namespace

std::vector<HudBox> CollectHudBoxes(engine::World& world, int width, int height) {
  std::vector<HudBox> boxes;
  for (Found& f : Collect(world, width, height)) boxes.push_back(std::move(f.Box));
  return boxes;
}

std::vector<std::string> FindHudOverlaps(engine::World& world, int width, int height) {
  // Rects that touch or cross by a pixel or two are neighbours, not an overlap.
  constexpr float kSliver = 2;
  const std::vector<Found> found = Collect(world, width, height);
  std::vector<std::string> out;
  for (const Found& f : found) {
    if (f.Box.Kind != "text" || !f.Box.Overlay) continue;
    // With a slack of 2, a block 60 high passes in a rect 58 high and is reported in one 57 high.
    if (f.Block.Height > f.Own.Height() + kSliver || f.Block.Width > f.Own.Width() + kSliver)
      out.push_back(f.Box.Path +
                    " (text) spills out of its rect: " + std::to_string(f.Block.Lines) +
                    " line(s), " + Pixels(f.Block.Width) + " x " + Pixels(f.Block.Height) +
                    " px in " + Pixels(f.Own.Width()) + " x " + Pixels(f.Own.Height()));
  }
  for (size_t i = 0; i < found.size(); ++i)
    for (size_t j = i + 1; j < found.size(); ++j) {
      const Found& a = found[i];
      const Found& b = found[j];
      if (!a.Box.Overlay && !b.Box.Overlay) continue;
      // Parent and descendant may overlap, as a label does with its button, but siblings inside
      // one card are still compared.
      if (a.Object == b.Object || IsAncestor(*a.Object, *b.Object) ||
          IsAncestor(*b.Object, *a.Object))
        continue;
      const UiRect cut = a.Box.Rect.Intersect(b.Box.Rect);
      // Both sides must exceed the sliver: a shared strip 30 x 2 is ignored, while 30 x 3 is
      // reported.
      if (cut.Width() <= kSliver || cut.Height() <= kSliver) continue;
      out.push_back(a.Box.Path + " (" + a.Box.Kind + ") overlaps " + b.Box.Path + " (" +
                    b.Box.Kind + ") by " + Pixels(cut.Width()) + " x " + Pixels(cut.Height()) +
                    " px at (" + Pixels(cut.Min.x) + ", " + Pixels(cut.Min.y) + ")");
    }
  return out;
}

}  // namespace entourage::test
