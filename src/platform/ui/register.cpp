/*
 * Enters the UI component types in the global type registry and attaches a UI service to a world.
 * The two entry points share no state of their own: one touches only the global registry, the
 * other only the world it is given. Installing creates the service first and then hands it the
 * canvases and joysticks already present, so scene content may exist before the service does.
 */
#include "platform/ui/register.h"

#include <memory>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/virtual_joystick.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry& types = TypeRegistry::Global();
  types.Register<Canvas>();
  types.Register<RectTransform>();
  types.Register<Text>();
  types.Register<Image>();
  types.Register<UiParticles>();
  types.Register<CanvasGroup>();
  types.Register<Button>();
  types.Register<Toggle>();
  types.Register<Slider>();
  types.Register<HorizontalLayoutGroup>();
  types.Register<VerticalLayoutGroup>();
  types.Register<GridLayoutGroup>();
  types.Register<ContentSizeFitter>();
  types.Register<LayoutElement>();
  types.Register<RectMask>();
  types.Register<ScrollRect>();
  types.Register<VirtualJoystick>();
}

UiService& InstallUi(World& world) {
  // A repeat call leaves here, before the two loops, so nothing is handed to the same service
  // twice.
  if (UiService* existing = world.GetService<UiService>()) return *existing;
  // Ownership passes to the world through the unique_ptr; callers get a reference and must not
  // delete it.
  UiService& ui = *world.AddService(std::make_unique<UiService>(world));
  for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
    if (canvas->IsActiveAndEnabled()) ui.AddCanvas(*canvas);
  for (VirtualJoystick* joystick : world.FindObjectsOfType<VirtualJoystick>())
    if (joystick->IsActiveAndEnabled()) ui.AddJoystick(*joystick);
  return ui;
}

}  // namespace engine
