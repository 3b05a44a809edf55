// Typed access to the preference store (engine::Prefs::Global()). The engine saves the
// store at the end of the frame, so a value set here is on disk before the next frame.
#pragma once

#include <string>
#include <string_view>

namespace entourage {

class CPrefKeyManager {
 public:
  static void SetKeyVal(std::string_view key, int val);
  static void SetKeyVal(std::string_view key, float val);
  static void SetKeyVal(std::string_view key, std::string_view val);

  // `val` is first reset to 0, 0.0 or the empty text; true, with the stored value read
  // into it, when the key exists.
  static bool GetKeyVal(std::string_view key, int& val);
  static bool GetKeyVal(std::string_view key, float& val);
  static bool GetKeyVal(std::string_view key, std::string& val);

  // Flags are stored as the ints 1 and 0; a flag is true only when its key holds 1.
  static void SetKeyBool(std::string_view key, bool val);
  static bool GetKeyBool(std::string_view key);

  // An int under `key`, or `fallback` when the key is missing.
  static int GetIntOr(std::string_view key, int fallback);

  static bool HasKey(std::string_view key);
  static void DeleteAllKeys();
};

}  // namespace entourage
