/*
 * Adds the settings panel and its three helper components to the global type registry, so the
 * engine knows these classes by type.
 */
#include "ui/settings/register.h"

#include "platform/engine/content.h"
#include "ui/settings/settings_ui.h"
#include "ui/settings/slide_in_button.h"

namespace entourage {

void RegisterSettingsTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CSettingsUI>();
  registry.Register<CSlideInButton>();
  registry.Register<CEnableDisableTogether>();
  registry.Register<CButtonAddListenerInstance>();
}

}  // namespace entourage
