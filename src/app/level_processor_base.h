// The per-level logic hook. The game-session manager calls these at every phase of a game
// while a processor is installed (the active level installs its own); the base does nothing.
#pragma once

#include "platform/engine/component.h"

namespace entourage {

class CLevelProcessorBase : public engine::Component {
  ENGINE_TYPE(CLevelProcessorBase)
 public:
  static inline engine::Ref<CLevelProcessorBase> Instance;

  void OnCreate() override;
  void OnDestroy() override;

  virtual void StartLevel() {}
  virtual void RunLevelAtTabToStartWait() {}
  virtual void PrerunOnce() {}
  virtual void RunLevel() {}
  virtual void EndLevel() {}
  virtual void LevelEndingStarted() {}
  virtual void OnMouseDownStart() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  virtual void ReturnedToMainMenu() {}
  virtual void OnRestartEntered() {}
  virtual void OnLevelSkipped() {}
};

}  // namespace entourage
