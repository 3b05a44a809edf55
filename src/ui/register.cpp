/*
 * Enters the component classes of the UI headers included above into the engine's global type
 * registry. Each call stands alone and hands nothing to the next. Base classes that are usable by
 * themselves, such as CObjectTransformer and CScrollView, have their own entry beside the classes
 * derived from them.
 */
#include "ui/register.h"

#include "platform/engine/content.h"
#include "ui/gameplay_ui_base.h"
#include "ui/hud_clearance.h"
#include "ui/layout_helpers.h"
#include "ui/object_jump_transformer.h"
#include "ui/object_transformer.h"
#include "ui/object_visibility_controller.h"
#include "ui/reward_data.h"
#include "ui/scroll_views.h"
#include "ui/staged_progress.h"
#include "ui/text_fitter.h"
#include "ui/text_localizer.h"
#include "ui/texture_util.h"
#include "ui/touch_drag_indicator.h"
#include "ui/touch_drag_ui.h"
#include "ui/touch_gesture_ui.h"
#include "ui/touch_grab_indicator.h"
#include "ui/ui_clip_player.h"

namespace entourage {

// Works on the process-wide registry, so the caller passes nothing in. Run it before loading
// scenes or prefabs that name these types. A new component class in this library needs its own
// line here, because including its header does not register it.
void RegisterUiBaseTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CGameplayUIBase>();
  registry.Register<CRewardData>();
  registry.Register<CObjectTransformer>();
  registry.Register<CObjectJumpTransformer>();
  registry.Register<CObjectVisibilityController>();
  registry.Register<CUIClipPlayer>();
  registry.Register<CTextFitter>();
  registry.Register<CStagedUIItem>();
  registry.Register<CImageLerp>();
  registry.Register<CTextureSwap>();
  registry.Register<CRoadButton>();
  registry.Register<CMenuItemButton>();
  registry.Register<CTabButton>();
  registry.Register<CScrollView>();
  registry.Register<CShowcasedScrollview>();
  registry.Register<CTabbedScrollView>();
  registry.Register<CSquareAspectFit>();
  registry.Register<CUIEffectScaler>();
  registry.Register<CGridLayoutContentFit>();
  registry.Register<CManuelUIGrid>();
  registry.Register<CObjectGUI>();
  registry.Register<CObjectButtonAttacher>();
  registry.Register<CHealthUI>();
  registry.Register<CHealthBarUI>();
  registry.Register<CHealthVersusPanelController>();
  registry.Register<CStagedProgressUI>();
  registry.Register<CStarRatingUI>();
  registry.Register<CTextLocalizer>();
  registry.Register<CTouchDragUI>();
  registry.Register<CTouchDragIndicator>();
  registry.Register<CTouchGestureUI>();
  registry.Register<CTouchGrabIndicator>();
  registry.Register<CInputIndicatorController>();
  registry.Register<CHandIndicator>();
  registry.Register<CHudClearance>();
}

}  // namespace entourage
