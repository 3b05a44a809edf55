// The HUD's layout as a player sees it: every visible text (the box its glyphs cover, wrapped
// as the window wraps it), every button and every panel that carries a text, in screen
// pixels, taken from the UI tree the window draws. Two of them overlap when their boxes
// share more than a sliver; a text inside its own button or panel does not count, nor do two
// objects of the scene's own world-space signs (those move with the camera, the HUD does
// not), nor a sign wholly under a nearly opaque HUD image (a result card, the top bar). A
// text whose wrapped lines spill out of its own rect is an offender of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_rect.h"

namespace engine {
class World;
}

namespace entourage::test {

struct HudBox {
  std::string Path;  // the scene object's path
  std::string Kind;  // "text", "button" or "panel"
  engine::UiRect Rect;
  bool Overlay = true;  // on a screen-space canvas (the HUD), not a world-space sign
};

// The boxes of the frame as the window would draw it at `width` x `height`.
std::vector<HudBox> CollectHudBoxes(engine::World& world, int width, int height);

// One line per offender: "A (text) overlaps B (button) by 12 x 30 px at (x, y)", and
// "A (text) spills out of its rect: 3 lines, 150 px high in 60".
std::vector<std::string> FindHudOverlaps(engine::World& world, int width, int height);

}  // namespace entourage::test
