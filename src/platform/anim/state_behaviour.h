// Behaviour attached to a state of an animator controller, created by type name from the
// registry: one instance per state per animator. Called when the state is entered, on each
// evaluation while it stays (not the one that enters it, nor the one that leaves it), and
// when it is left. A behaviour may remove itself; it is then never called again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animator_state_info.h"

namespace engine {

class Animator;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                            int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                             int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                           int /*layer*/) {}

  void RemoveSelf() { Removed = true; }
  bool IsRemoved() const { return Removed; }

 private:
  bool Removed = false;
};

class StateBehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
  static StateBehaviourRegistry& Global();

  void Register(std::string name, Factory factory);
  bool Has(std::string_view name) const;
  std::unique_ptr<StateBehaviour> Create(std::string_view name) const;  // null for an unknown name

 private:
  std::map<std::string, Factory, std::less<>> Factories;
};

// Makes `name` usable in a controller's state behaviour list; registering again replaces.
template <class T>
void RegisterStateBehaviour(std::string name) {
  StateBehaviourRegistry::Global().Register(std::move(name), [] { return std::make_unique<T>(); });
}

}  // namespace engine
