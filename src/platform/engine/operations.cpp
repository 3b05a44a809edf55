/*
 * Turns an operation's name and loosely typed arguments into a checked call on a component.
 * BindOperation gets the type's table from the TypeRegistry, picks the operation by name and
 * argument count, and has Operation::Convert bring each value to its parameter's kind.
 * CallOperation then runs the stored callable with the converted values. Binding failures come
 * back as text, where an empty string means success; KindName, ValueKind and Signature supply the
 * wording.
 */
#include "platform/engine/operations.h"

#include <cmath>
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/content.h"

namespace engine {

namespace {

std::string_view KindName(OpKind kind) {
  switch (kind) {
    case OpKind::Bool:
      return "bool";
    case OpKind::Int:
      return "int";
    case OpKind::Float:
      return "float";
    case OpKind::Double:
      return "double";
    case OpKind::Text:
      return "text";
    case OpKind::Vec2:
      return "Vector2";
    case OpKind::Vec3:
      return "Vector3";
    case OpKind::Vec4:
      return "Vector4";
    case OpKind::Enum:
      return "enum";
  }
  return "value";
}

// The case numbers are positions in the OpValue variant, so reordering its alternatives would
// spoil these phrases without a compile error. The three vector sizes share the default.
std::string_view ValueKind(const OpValue& v) {
  switch (v.index()) {
    case 0:
      return "true or false";
    case 1:
      return "an integer";
    case 2:
    case 3:
      return "a number";
    case 4:
      return "a text";
    default:
      return "a list of numbers";
  }
}

// The value as a double when it is a number.
bool AsNumber(const OpValue& v, double& out) {
  // A bool does not count as a number, so true cannot pass for 1.
  if (const int* i = std::get_if<int>(&v))
    out = *i;
  else if (const float* f = std::get_if<float>(&v))
    out = *f;
  else if (const double* d = std::get_if<double>(&v))
    out = *d;
  else
    return false;
  return true;
}

template <class V>
bool AsVector(const OpValue& v, V& out) {
  if (const V* same = std::get_if<V>(&v)) {
    out = *same;
    return true;
  }
  return false;
}

}  // namespace

std::string Operation::Signature() const {
  std::string text = Name + "(";
  for (size_t i = 0; i < Params.size(); ++i) {
    if (i) text += ", ";
    const OpParam& p = Params[i];
    text += p.Kind == OpKind::Enum ? std::string(p.EnumType) : std::string(KindName(p.Kind));
    text += " " + p.Name;
  }
  return text + ")";
}

// On success `out` holds exactly the alternative that the parameter's kind calls for.
// detail::ReadArg relies on this, as its std::get throws on any other. `index` must be below
// Params.size(); it is not checked here.
std::string Operation::Convert(size_t index, const OpValue& value, OpValue& out) const {
  const OpParam& p = Params[index];
  auto wrong = [&](std::string_view expected) {
    return "argument " + std::to_string(index + 1) + " (" + p.Name + ") of " + Signature() +
           ": expected " + std::string(expected) + ", found " + std::string(ValueKind(value));
  };
  double number = 0;
  switch (p.Kind) {
    case OpKind::Bool:
      if (!std::holds_alternative<bool>(value)) return wrong("true or false");
      out = value;
      return {};
    case OpKind::Int:
      // Whole numbers of any numeric type pass: 3.0 becomes 3, while 3.5 is refused. NaN fails
      // here because it never equals its floor; infinity gets through and is caught by the range
      // check below.
      if (!AsNumber(value, number) || number != std::floor(number)) return wrong("an integer");
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return wrong("an integer in range");
      out = static_cast<int>(number);
      return {};
    case OpKind::Float:
    case OpKind::Double:
      if (!AsNumber(value, number) || !std::isfinite(number)) return wrong("a finite number");
      if (p.Kind == OpKind::Float) {
        // Must come before the cast, which is undefined for a double beyond float's range; 1e39 is
        // refused here.
        if (std::fabs(number) > std::numeric_limits<float>::max())
          return wrong("a number in float range");
        out = static_cast<float>(number);
      } else {
        out = number;
      }
      return {};
    case OpKind::Text:
      if (!std::holds_alternative<std::string>(value)) return wrong("a text");
      out = value;
      return {};
    case OpKind::Vec2: {
      glm::vec2 v;
      if (!AsVector(value, v)) return wrong("a list of 2 numbers");
      out = v;
      return {};
    }
    case OpKind::Vec3: {
      glm::vec3 v;
      if (!AsVector(value, v)) return wrong("a list of 3 numbers");
      out = v;
      return {};
    }
    case OpKind::Vec4: {
      glm::vec4 v;
      if (!AsVector(value, v)) return wrong("a list of 4 numbers");
      out = v;
      return {};
    }
    case OpKind::Enum: {
      const std::string* name = std::get_if<std::string>(&value);
      if (!name) return wrong("a name of " + std::string(p.EnumType));
      for (const EnumEntry& e : p.Entries)
        if (e.Name == *name) {
          out = e.Value;
          return {};
        }
      return "argument " + std::to_string(index + 1) + " (" + p.Name + ") of " + Signature() +
             ": \"" + *name + "\" is not a " + std::string(p.EnumType);
    }
  }
  return wrong("a value");
}

// The first match in listing order wins, so of two operations with the same name and arity the
// later is not found.
const Operation* OpTable::Find(std::string_view name, int arity) const {
  for (const auto& op : Ops)
    if (op->Name == name && (arity < 0 || op->Params.size() == static_cast<size_t>(arity)))
      return op.get();
  return nullptr;
}

std::string BindOperation(std::string_view type_name, std::string_view name,
                          std::span<const OpValue> arguments, BoundCall& out) {
  // Cleared first, so a failed bind leaves Op null and Values empty even when the caller reuses
  // the object.
  out = {};
  const OpTable* table = OperationsOf(type_name);
  const Operation* any = table ? table->Find(name) : nullptr;
  if (!any) return std::string(type_name) + " has no operation \"" + std::string(name) + "\"";
  const Operation* op = table->Find(name, static_cast<int>(arguments.size()));
  if (!op) {
    std::string forms;
    for (const auto& candidate : table->All())
      if (candidate->Name == name) forms += (forms.empty() ? "" : " or ") + candidate->Signature();
    return std::string(type_name) + "." + std::string(name) + " takes " + forms + ", given " +
           std::to_string(arguments.size()) + " argument" + (arguments.size() == 1 ? "" : "s");
  }
  // Conversion fills a local list that is handed over only when each argument fits, so `out` never
  // holds a partial call.
  std::vector<OpValue> values(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i)
    if (std::string error = op->Convert(i, arguments[i], values[i]); !error.empty()) return error;
  out.Op = op;
  out.Values = std::move(values);
  return {};
}

bool CallOperation(Component& component, std::string_view name,
                   std::initializer_list<OpValue> arguments) {
  return CallOperation(component, name,
                       std::span<const OpValue>(arguments.begin(), arguments.size()));
}

// The reason from BindOperation is dropped here. TypeName() picks the table and the stored
// callable casts the component to its class unchecked, so the two must agree.
bool CallOperation(Component& component, std::string_view name,
                   std::span<const OpValue> arguments) {
  BoundCall call;
  if (!BindOperation(component.TypeName(), name, arguments, call).empty()) return false;
  call.Op->Call(component, call.Values);
  return true;
}

const OpTable* OperationsOf(std::string_view type_name) {
  return TypeRegistry::Global().Operations(type_name);
}

std::vector<const OpTable*> AllOperationTables() { return TypeRegistry::Global().AllOperations(); }

}  // namespace engine
