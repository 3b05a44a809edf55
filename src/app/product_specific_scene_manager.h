// The product's scene manager: the framework's sequence, unchanged.
#pragma once

#include "app/scene_manager_base.h"

namespace entourage {

class CProductSpecificSceneManager : public CSceneManagerBase {
  ENGINE_TYPE(CProductSpecificSceneManager)
};

}  // namespace entourage
