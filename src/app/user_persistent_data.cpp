/*
 * Keeps the coin balance in memory and mirrors it to the preference store. OnCreate publishes the
 * instance, then either sets up a first launch or reads the stored balance; later AddCoins and
 * SpendCoins change the memory first and then call Save. Reset writes only to the store, so it
 * takes effect when a later OnCreate finds the init flag at 0.
 */
#include "app/user_persistent_data.h"

#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "app/saturating_int.h"
#include "foundation/c_game_subjects.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace entourage {

void CUserPersistentData::Describe(engine::Fields& f) {
  f("InitialCoinValue", InitialCoinValue);
  f("ForceReset", ForceReset);
}

void CUserPersistentData::UpdateObserver(const std::shared_ptr<CObserverArgs>& args) {
  if (args && args->GetKey() == CGameSubjects::ResetAllNonvolatileData) Reset();
}

void CUserPersistentData::OnCreate() {
  Instance = this;
  Timer = CTickTock(GetWorld().GetTime());
  // Must come before the flag is read: a forced reset then makes this same creation take the
  // first-launch branch.
  if (ForceReset) {
    Reset();
    ForceReset = false;
  }
  int is_init = 0;
  CPrefKeyManager::GetKeyVal(pref_keys::kIsInit, is_init);
  IsFirstTimeLaunch = is_init == 0;
  if (IsFirstTimeLaunch) {
    CPrefKeyManager::SetKeyVal(pref_keys::kIsInit, 1);
    CPrefKeyManager::SetKeyVal(pref_keys::kVibrationOff, 0);
    CPrefKeyManager::SetKeyVal(pref_keys::kAdsOff, 0);
    TotalCoins = InitialCoinValue;
    Save();
  } else {
    CPrefKeyManager::GetKeyVal(pref_keys::kTotalCoins, TotalCoins);
  }
}

void CUserPersistentData::Save() { CPrefKeyManager::SetKeyVal(pref_keys::kTotalCoins, TotalCoins); }

void CUserPersistentData::Reset() {
  CPrefKeyManager::SetKeyVal(pref_keys::kTotalCoins, 0);
  CPrefKeyManager::SetKeyVal(pref_keys::kIsInit, 0);
}

void CUserPersistentData::AddCoins(int val) {
  TotalCoins = SaturatingAdd(TotalCoins, val);
  Save();
}

bool CUserPersistentData::SpendCoins(int val) {
  // A price equal to the balance passes: 50 out of 50 leaves 0.
  if (TotalCoins < val) return false;
  TotalCoins = SaturatingSub(TotalCoins, val);
  Save();
  return true;
}

void CUserPersistentData::SaveTotalCoinsToDisk() { Save(); }

void CUserPersistentData::ResetTotalCoinsToDisk() {
  CPrefKeyManager::SetKeyVal(pref_keys::kTotalCoins, 0);
}

void CUserPersistentData::OnFrameTick() {
  const engine::Input& input = GetWorld().GetInput();
  using engine::Key;
  if (input.IsHeld(Key::R) && input.IsHeld(Key::T) && Timer.Tock() > kResetRepeatSec) {
    Reset();
    // Restarts the wait; without it the reset would repeat on every tick once 5 seconds had
    // passed.
    Timer.Tick();
    engine::Log::Error("Persistent Data Reset with R & T Key press by user");
  }
  // WasPressed, not IsHeld, for C: one press gives one gift.
  if (input.IsHeld(Key::LeftShift) && input.WasPressed(Key::C)) AddCoins(kDevelopmentCoinGift);
  if (input.IsHeld(Key::LeftShift) && input.IsHeld(Key::RightShift) && input.WasPressed(Key::R))
    SpendCoins(TotalCoins);
  if (input.IsHeld(Key::LeftCommand) && input.IsHeld(Key::LeftShift) && input.WasPressed(Key::D)) {
    CPrefKeyManager::DeleteAllKeys();
    engine::Log::Debug("-------- All Keys Deleted-------");
  }
}

}  // namespace entourage
