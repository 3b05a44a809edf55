/*
 * Turns a widget's authored component, operation name and arguments into a direct call. Bind looks
 * the operation up and keeps it with its converted arguments; it runs from the check that Describe
 * registers, and again from InvokeBindings when nothing is bound or the target's type no longer
 * matches. Failures travel as text, where an empty string means success.
 */
#include "platform/ui/ui_binding.h"

#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"

namespace engine {

void UiBinding::Describe(Fields& f) {
  f("Target", Target);
  f("Operation", Operation);
  f("Arguments", Arguments);
  // An empty operation or an unset target passes the check, so a half-filled binding is no load
  // error here; the rest are bound at once.
  f.Check("Operation", [this] { return Operation.empty() || !Target ? std::string() : Bind(); });
}

std::string UiBinding::Bind() {
  // The old result goes first, so a failed attempt leaves nothing bound and the next invocation
  // tries again.
  Bound = nullptr;
  BoundValues.clear();
  Component* target = Target.Get();
  if (!target) return "its target is gone or was never set";
  BoundCall call;
  std::string error = BindOperation(target->TypeName(), Operation, Arguments, call);
  if (error.empty()) {
    Bound = call.Op;
    BoundValues = std::move(call.Values);
    return {};
  }
  // Only a name the target's own type lacks sends us to its siblings; a wrong argument is
  // the target's answer.
  const OpTable* own = OperationsOf(target->TypeName());
  if (own && own->HasName(Operation)) return error;
  for (const auto& other : target->GetSceneObject().GetComponents()) {
    if (other.get() == target) continue;
    const OpTable* table = OperationsOf(other->TypeName());
    if (!table || !table->HasName(Operation)) continue;
    std::string other_error = BindOperation(other->TypeName(), Operation, Arguments, call);
    if (!other_error.empty()) return other_error;
    // The sibling becomes the target for good, so later calls find a matching OwnerType and skip
    // the search.
    Target = other.get();
    Bound = call.Op;
    BoundValues = std::move(call.Values);
    return {};
  }
  return "no component of \"" + target->GetSceneObject().GetPath() + "\" offers operation \"" +
         Operation + "\"";
}

void InvokeBindings(std::span<UiBinding> bindings, const Component& owner, std::string_view field) {
  for (size_t i = 0; i < bindings.size(); ++i) {
    UiBinding& binding = bindings[i];
    if (binding.Operation.empty()) continue;
    std::string failure;
    Component* target = binding.Target.Get();
    if (!target)
      failure = "its target is gone or was never set";
    else if (!binding.Bound || binding.Bound->OwnerType != target->TypeName())
      failure = binding.Bind();
    if (failure.empty()) {
      // Target is read again because Bind may just have moved it to a sibling.
      binding.Bound->Call(*binding.Target.Get(), binding.BoundValues);
      continue;
    }
    if (binding.Reported) continue;
    binding.Reported = true;
    Log::Error(std::string(owner.TypeName()) + " on \"" + owner.GetSceneObject().GetPath() +
               "\": " + std::string(field) + "[" + std::to_string(i) + "] calls \"" +
               binding.Operation + "\", but " + failure);
  }
}

}  // namespace engine
