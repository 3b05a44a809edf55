// A small world for component tests: scripted input, the simulated clock, step N frames.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace entourage::test {

class TestWorld {
 public:
  explicit TestWorld(std::string content_dir = {}) : World(std::move(content_dir)) {
    World.GetInput().SetSource(&Input);
    World.LoadSceneNow("Test", [](engine::SceneObject&) {});
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World.Step();
  }
  engine::SceneObject* Make(std::string name, engine::SceneObject* parent = nullptr) {
    return World.CreateObject(std::move(name), parent);
  }

  engine::World World;
  engine::ScriptedInput Input;
};

// Collects log lines while alive (and keeps them off stderr).
class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetSink(
        [this](engine::LogLevel, std::string_view line) { Lines.emplace_back(line); }, true);
  }
  ~LogCapture() { engine::Log::SetSink(nullptr); }
  bool Contains(std::string_view text) const {
    for (const auto& l : Lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  int Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : Lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> Lines;
};

}  // namespace entourage::test
