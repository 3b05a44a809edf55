// The product's game-session manager: the base's behaviour, plus a count-down ("3", "2",
// "1", "Start") on the HUD's praise popup that a design-time event may start.
#pragma once

#include <glm/vec3.hpp>

#include "app/game_manager_base.h"

namespace entourage {

class CProductSpecificGameManager : public CGameManagerBase {
  ENGINE_TYPE(CProductSpecificGameManager)
 public:
  static constexpr float kCountDownStepSec = 0.75f;
  static constexpr float kCountDownStartSec = 1.0f;

  static inline engine::Ref<CProductSpecificGameManager> ProductSpecificGameManagerInstance;

  glm::vec3 PrevGroundPlaneHitPos{0, 0, 0};  // kept for data; nothing reads it
  bool CountDownComplete = false;

  void OnCreate() override;
  void OnDestroy() override;
  void StartGame() override { CGameManagerBase::StartGame(); }
  void RunGame() override { CGameManagerBase::RunGame(); }
  void EndGame() override { CGameManagerBase::EndGame(); }
  void OnMouseDownStart() override { CGameManagerBase::OnMouseDownStart(); }
  void OnMouseDown() override { CGameManagerBase::OnMouseDown(); }
  void OnMouseUp() override { CGameManagerBase::OnMouseUp(); }
  void OnSwipeUp(float angle) override { CGameManagerBase::OnSwipeUp(angle); }
  void OnSwipeDown(float angle) override { CGameManagerBase::OnSwipeDown(angle); }

  void StartCountDown();
  static void Operations(engine::OpTable& ops);

 private:
  engine::Routine CountDown();
};

}  // namespace entourage
