// The product's application: the base flow, plus two callback lists that gameplay joins to
// learn that a level started (after each StartLevel) or finished (after each EndLevel).
#pragma once

#include "app/app_base.h"
#include "app/callback_list.h"

namespace entourage {

class CProductSpecificApp : public CAppBase {
  ENGINE_TYPE(CProductSpecificApp)
 public:
  static inline engine::Ref<CProductSpecificApp> CProductSpecificAppInstance;

  CCallbackList OnGameStarted;
  CCallbackList OnGameFinished;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void StartLevel() override;
  void EndLevel() override;
};

}  // namespace entourage
