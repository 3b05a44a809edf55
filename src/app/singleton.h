// One shared instance of a record kept in an XML file of the persistent data folder: the
// first GetSavedInstance reads it (a fresh record when there is no readable file), later calls
// return the same instance, and Save writes it back. Per record type, for the whole run.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/nonvolatile_accessor.h"

namespace entourage {

template <engine::Describable T>
class CSingleton {
 public:
  static T& GetSavedInstance(std::string_view path) {
    if (!Instance) {
      bool is_loaded = false;
      std::optional<T> read = CNonvolatileAccessor<T>().Read(path, is_loaded);
      Instance = std::make_unique<T>(is_loaded && read ? std::move(*read) : T{});
      Loaded = is_loaded;
    }
    return *Instance;
  }
  // The instance, created empty when none was read yet.
  static T& GetInstance() {
    if (!Instance) Instance = std::make_unique<T>();
    return *Instance;
  }
  static bool Save(std::string_view path) {
    return CNonvolatileAccessor<T>().Write(GetInstance(), path);
  }
  static bool WasLoaded() { return Loaded; }
  // Forgets the instance: the next GetSavedInstance reads the file again.
  static void Drop() {
    Instance.reset();
    Loaded = false;
  }

 private:
  static inline std::unique_ptr<T> Instance;
  static inline bool Loaded = false;
};

}  // namespace entourage
