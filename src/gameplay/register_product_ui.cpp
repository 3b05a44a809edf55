/*
 * Adds the race HUD's components to the global type registry, after the widget, animation, pool,
 * base UI and settings groups. It does not call RegisterCharacterTypes, so a scene that also holds
 * characters needs that registration as well.
 */
#include "gameplay/register_product_ui.h"

#include "foundation/object_pooling_system.h"
#include "gameplay/canvas_assigner.h"
#include "gameplay/product_gameplay_ui.h"
#include "gameplay/progress_bar.h"
#include "gameplay/progress_bar_racer.h"
#include "gameplay/race_result_item.h"
#include "gameplay/race_result_ui.h"
#include "gameplay/ui_animated_fade_in.h"
#include "gameplay/ui_scaler.h"
#include "gameplay/vertical_layout_manager.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/ui/register.h"
#include "ui/register.h"
#include "ui/settings/register.h"

namespace entourage {

void RegisterProductUiTypes() {
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  RegisterPoolTypes();
  RegisterUiBaseTypes();
  RegisterSettingsTypes();  // the HUD's settings panel
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CProductSpecificGamePlayUI>();
  // The board and its rows, like the bar and its icons, are separate components on separate
  // objects, so each needs its own registration.
  registry.Register<CRaceResultItem>();
  registry.Register<CRaceResultUI>();
  registry.Register<CProgressBar>();
  registry.Register<CProgressbarRacer>();
  registry.Register<CUIAnimatedFadeIn>();
  registry.Register<CVerticalLayoutManager>();
  registry.Register<CUIScaler>();
  registry.Register<CCanvasAssigner>();
}

}  // namespace entourage
