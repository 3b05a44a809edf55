// The product HUD's types for scene files and prefabs: the HUD itself, the race results
// board and its rows, the race progress bar and its icons, the row fade-in and the panel
// sizing helpers, with the widget, animation and pool types they are built from. Idempotent.
#pragma once

namespace entourage {

void RegisterProductUiTypes();

}  // namespace entourage
