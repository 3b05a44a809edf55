/*
 * Keeps Instance on the latest processor created, even when an older one is destroyed afterwards.
 */
#include "app/level_processor_base.h"

namespace entourage {

void CLevelProcessorBase::OnCreate() { Instance = this; }

void CLevelProcessorBase::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace entourage
