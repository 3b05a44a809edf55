// The product's level processor: the gameplay runs in its own components, so its hooks are empty.
#pragma once

#include "app/level_processor_base.h"

namespace entourage {

class CProductSpecificLevelProcessor : public CLevelProcessorBase {
  ENGINE_TYPE(CProductSpecificLevelProcessor)
 public:
  void StartLevel() override {}
  void RunLevel() override {}
  void ReturnedToMainMenu() override {}
  void OnRestartEntered() override {}
};

}  // namespace entourage
