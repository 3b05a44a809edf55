#pragma once

#include <fstream>
#include <string>

namespace engine::test {

// Whether a file whose path contains `name` is mapped into this process (a shared library
// that has been opened, for example).
inline bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace engine::test
