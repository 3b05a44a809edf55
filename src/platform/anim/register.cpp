/*
 * Sets animation up in two separate steps: type registration, and a service that is found or made
 * once per world.
 */
#include "platform/anim/register.h"

#include "platform/engine/content.h"

namespace engine {

void RegisterAnimTypes() {
  TypeRegistry::Global().Register<Animator>();
  TypeRegistry::Global().Register<AnimatorController>();
}

AnimService& InstallAnim(World& world) {
  if (AnimService* existing = world.GetService<AnimService>()) return *existing;
  AnimService& service = *world.AddService(std::make_unique<AnimService>(world));
  // Reached on the first install alone, so a repeated call adds no animator twice.
  for (Animator* animator : world.FindObjectsOfType<Animator>(true))
    if (animator->IsCreated()) service.Add(*animator);
  return service;
}

}  // namespace engine
