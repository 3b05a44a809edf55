#include "platform/ui/ui_binding.h"

#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine {

void UiBinding::Describe(Fields& f) {
  f("Target", Target);
  f("Operation", Operation);
}

namespace {

bool Call(UiBinding& binding) {
  Component* target = binding.Target.Get();
  if (target->Invoke(binding.Operation)) return true;
  SceneObject& object = target->GetSceneObject();
  // Index loop: an operation may add components to its object.
  for (size_t i = 0; i < object.GetComponents().size(); ++i) {
    Component* other = object.GetComponents()[i].get();
    if (other != target && !other->IsDestroyQueued() && other->Invoke(binding.Operation))
      return true;
  }
  return false;
}

}  // namespace

void InvokeBindings(std::span<UiBinding> bindings, const Component& owner, std::string_view field) {
  for (size_t i = 0; i < bindings.size(); ++i) {
    UiBinding& binding = bindings[i];
    if (binding.Operation.empty()) continue;
    const char* failure = nullptr;
    if (!binding.Target)
      failure = "its target is gone or was never set";
    else if (!Call(binding))
      failure = "no component of the target's object offers it";
    if (!failure || binding.Reported) continue;
    binding.Reported = true;
    Log::Error(std::string(owner.TypeName()) + " on \"" + owner.GetSceneObject().GetPath() +
               "\": " + std::string(field) + "[" + std::to_string(i) + "] calls \"" +
               binding.Operation + "\", but " + failure);
  }
}

}  // namespace engine
