/*
 * Forwards typed reads and writes to the global preference store and holds no state of its own.
 * The getters ask HasKey first, so a stored 0 or empty text can be told from a missing key. The
 * flag and fallback helpers are built on the int overloads.
 */
#include "app/pref_key_manager.h"

#include "platform/storage/prefs.h"

namespace entourage {

void CPrefKeyManager::SetKeyVal(std::string_view key, int val) {
  engine::Prefs::Global().SetInt(key, val);
}

void CPrefKeyManager::SetKeyVal(std::string_view key, float val) {
  engine::Prefs::Global().SetFloat(key, val);
}

void CPrefKeyManager::SetKeyVal(std::string_view key, std::string_view val) {
  engine::Prefs::Global().SetString(key, val);
}

bool CPrefKeyManager::GetKeyVal(std::string_view key, int& val) {
  val = 0;
  const engine::Prefs& prefs = engine::Prefs::Global();
  if (!prefs.HasKey(key)) return false;
  val = prefs.GetInt(key, 0);
  return true;
}

bool CPrefKeyManager::GetKeyVal(std::string_view key, float& val) {
  val = 0.0f;
  const engine::Prefs& prefs = engine::Prefs::Global();
  if (!prefs.HasKey(key)) return false;
  val = prefs.GetFloat(key, 0.0f);
  return true;
}

bool CPrefKeyManager::GetKeyVal(std::string_view key, std::string& val) {
  val.clear();
  const engine::Prefs& prefs = engine::Prefs::Global();
  if (!prefs.HasKey(key)) return false;
  val = prefs.GetString(key, "");
  return true;
}

// The conditional yields an int, which selects the int overload.
void CPrefKeyManager::SetKeyBool(std::string_view key, bool val) { SetKeyVal(key, val ? 1 : 0); }

bool CPrefKeyManager::GetKeyBool(std::string_view key) {
  int val = 0;
  // A missing key reads as false, and so does a stored 2.
  return GetKeyVal(key, val) && val == 1;
}

int CPrefKeyManager::GetIntOr(std::string_view key, int fallback) {
  int val = 0;
  // A stored 0 is returned as 0; only an absent key gives the fallback.
  return GetKeyVal(key, val) ? val : fallback;
}

bool CPrefKeyManager::HasKey(std::string_view key) { return engine::Prefs::Global().HasKey(key); }

void CPrefKeyManager::DeleteAllKeys() { engine::Prefs::Global().DeleteAll(); }

}  // namespace entourage
