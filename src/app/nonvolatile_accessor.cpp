/*
 * Prepares the folder chain for a record file, reporting failure by log and return value.
 */
#include "app/nonvolatile_accessor.h"

#include <filesystem>
#include <system_error>

namespace entourage::detail {

bool EnsureParentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (parent.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) {
    engine::Log::Error("cannot create the folder " + parent.string() + " for " + path + ": " +
                       error.message());
    return false;
  }
  return true;
}

}  // namespace entourage::detail
