/*
 * Keeps one process-wide table from type name to factory and makes a fresh behaviour object from a
 * name.
 */
#include "platform/anim/state_behaviour.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Global() {
  // Built on the first call, so static initialisers elsewhere can already register with it.
  static StateBehaviourRegistry registry;
  return registry;
}

void StateBehaviourRegistry::Register(std::string name, Factory factory) {
  Factories[std::move(name)] = std::move(factory);
}

bool StateBehaviourRegistry::Has(std::string_view name) const {
  return Factories.find(name) != Factories.end();
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view name) const {
  auto it = Factories.find(name);
  return it == Factories.end() ? nullptr : it->second();
}

}  // namespace engine
