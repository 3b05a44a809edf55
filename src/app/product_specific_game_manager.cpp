/*
 * Registers itself as the product's manager instance and runs the count-down as a routine that an
 * operation can start by name.
 */
#include "app/product_specific_game_manager.h"

#include "platform/engine/operations.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

void ShowCount(const char* text) {
  // Without a HUD the text is skipped, but the count-down keeps its timing and still completes.
  if (CGameplayUIBase* hud = CGameplayUIBase::Instance.Get()) hud->PlayAchivementAnim(text);
}

}  // namespace

void CProductSpecificGameManager::OnCreate() {
  CGameManagerBase::OnCreate();
  ProductSpecificGameManagerInstance = this;
}

void CProductSpecificGameManager::OnDestroy() {
  CGameManagerBase::OnDestroy();
  // Cleared only if it still refers to this object, so a successor's registration survives.
  if (ProductSpecificGameManagerInstance == this) ProductSpecificGameManagerInstance = nullptr;
}

void CProductSpecificGameManager::StartCountDown() { StartRoutine(CountDown()); }

void CProductSpecificGameManager::Operations(engine::OpTable& ops) {
  ops("StartCountDown", &CProductSpecificGameManager::StartCountDown);
}

engine::Routine CProductSpecificGameManager::CountDown() {
  ShowCount("3");
  co_await engine::Wait(kCountDownStepSec);
  ShowCount("2");
  co_await engine::Wait(kCountDownStepSec);
  ShowCount("1");
  co_await engine::Wait(kCountDownStepSec);
  ShowCount("Start");
  co_await engine::Wait(kCountDownStartSec);
  // Reached after three steps of 0.75 s and a final 1 s, 3.25 s of waiting in total.
  CountDownComplete = true;
}

}  // namespace entourage
