// The UI canvas library: canvases, rect transforms, texts, images, buttons, toggles, sliders,
// canvas groups, layout groups, scroll views and the virtual joystick, and the UI service that
// lays them out and takes the pointer's presses for them.
#pragma once

namespace engine {

class UiService;
class World;

// Registers every widget type for data files. Idempotent.
void RegisterUiTypes();
// Adds the UI service to `world` once (canvases and joysticks already active join it) and
// returns it.
UiService& InstallUi(World& world);

}  // namespace engine
