#include "ui/register.h"

#include "platform/engine/content.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {

void RegisterUiBaseTypes() { engine::TypeRegistry::Global().Register<CGameplayUIBase>(); }

}  // namespace entourage
