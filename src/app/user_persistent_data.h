// The player's coin balance and first-launch state, kept in the preference store. It sits
// on the application's root object of every level scene and reads the store at creation;
// every change of the balance is stored at once.
//
// Development shortcuts, checked every frame tick in this order:
//   R + T held                          reset the stored data (at most every 5 s while held)
//   Left Shift + C                      add 10000 coins
//   Left Shift + Right Shift + R        spend the whole balance
//   Left Command + Left Shift + D       delete every stored preference
#pragma once

#include <memory>

#include "foundation/c_observer_args.h"
#include "foundation/c_tick_tock.h"
#include "foundation/i_observer.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CUserPersistentData : public engine::Component, public IObserver {
  ENGINE_TYPE(CUserPersistentData)

 private:
  int TotalCoins = 0;

 public:
  int InitialCoinValue = 0;  // the balance given at the first launch
  bool ForceReset =
      false;  // reset the stored data at creation (applies at every load of the scene)

  static inline engine::Ref<CUserPersistentData> Instance;

  bool IsFirstTimeLaunch = false;
  CTickTock Timer;  // guards the repeat of the reset shortcut

  static constexpr int kDevelopmentCoinGift = 10000;
  static constexpr float kResetRepeatSec = 5.0f;

  void Describe(engine::Fields& f) override;

  // Resets the stored data on ResetAllNonvolatileData. Nothing subscribes it to the bus.
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override;
  void OnCreate() override;
  // Stores the balance under "TotalCoins".
  virtual void Save();
  // Marks the store for a first launch at the next start ("IsInit" = 0, "TotalCoins" = 0).
  // The balance in memory is kept, so this run goes on showing and saving it.
  virtual void Reset();
  // Negative values are accepted; the balance saturates at the ends of the int range.
  virtual void AddCoins(int val);
  // False, with nothing changed, when the balance is smaller than `val`.
  virtual bool SpendCoins(int val);
  virtual int GetTotalCoins() const { return TotalCoins; }
  void OnFrameTick() override;

  int GetInitialCoinValue() const { return InitialCoinValue; }
  bool GetIsFirstTimeLaunch() const { return IsFirstTimeLaunch; }
  void SaveTotalCoinsToDisk();
  // Stores a balance of 0; the balance in memory is kept, as with Reset.
  void ResetTotalCoinsToDisk();
  void ResetAppData() {}
};

}  // namespace entourage
