// Operations: what content may call on a component (a button's click list, a clip's steps).
// A class lists them once, beside Describe, in a static table with named, typed arguments:
//   static void Operations(engine::OpTable& ops);
//   void CFoo::Operations(engine::OpTable& ops) {
//     ops("StartPlay", &CFoo::StartPlay);
//     ops("SetLevel", &CFoo::SetLevel, {"levelInd"});
//     ops("FadeTo", [](CFoo& self, float to, float speed) { self.FadeTo(to, speed); },
//         {"to", "speed"});
//   }
// TypeRegistry::Register<T>() builds T's table; a class without its own `Operations` inherits
// its base's. Content names an operation and gives its arguments as a JSON array; both are
// checked when the content loads, so a misspelt name is a load error naming the file, the
// object path and the field, not a click that does nothing. One name may have several
// arities (an overload); the argument count picks one.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/enum_info.h"
#include "platform/engine/op_value.h"

namespace engine {

class Component;

enum class OpKind { Bool, Int, Float, Double, Text, Vec2, Vec3, Vec4, Enum };

struct OpParam {
  std::string Name;
  OpKind Kind = OpKind::Int;
  std::span<const EnumEntry> Entries;  // Enum only
  std::string_view EnumType;           // Enum only
};

struct Operation {
  std::string Name;
  std::string_view OwnerType;  // the registered type whose table holds it
  std::vector<OpParam> Params;
  std::function<void(Component&, std::span<const OpValue>)> Call;
  // Identity of the member function it calls (empty for lambdas), so callers that hold the
  // function can ask for its name (OpTable::NameOf) instead of copying a string.
  std::vector<unsigned char> MemberKey;

  // Converts `value` to the kind of parameter `index`. Empty on success, else why not.
  std::string Convert(size_t index, const OpValue& value, OpValue& out) const;
  std::string Signature() const;  // "SetLevel(int levelInd)"
};

namespace detail {

template <class T>
struct OpKindOf;
template <>
struct OpKindOf<bool> {
  static constexpr OpKind Kind = OpKind::Bool;
  using Storage = bool;
};
template <>
struct OpKindOf<int> {
  static constexpr OpKind Kind = OpKind::Int;
  using Storage = int;
};
template <>
struct OpKindOf<float> {
  static constexpr OpKind Kind = OpKind::Float;
  using Storage = float;
};
template <>
struct OpKindOf<double> {
  static constexpr OpKind Kind = OpKind::Double;
  using Storage = double;
};
template <>
struct OpKindOf<std::string> {
  static constexpr OpKind Kind = OpKind::Text;
  using Storage = std::string;
};
template <>
struct OpKindOf<glm::vec2> {
  static constexpr OpKind Kind = OpKind::Vec2;
  using Storage = glm::vec2;
};
template <>
struct OpKindOf<glm::vec3> {
  static constexpr OpKind Kind = OpKind::Vec3;
  using Storage = glm::vec3;
};
template <>
struct OpKindOf<glm::vec4> {
  static constexpr OpKind Kind = OpKind::Vec4;
  using Storage = glm::vec4;
};

template <class A>
using OpArg = std::remove_cvref_t<A>;

template <class A>
OpParam MakeParam(std::string_view name) {
  using T = OpArg<A>;
  OpParam p;
  p.Name = std::string(name);
  if constexpr (NamedEnum<T>) {
    p.Kind = OpKind::Enum;
    p.Entries = EnumEntries<T>();
    p.EnumType = EnumTypeName<T>();
  } else {
    p.Kind = OpKindOf<T>::Kind;
  }
  return p;
}

template <class A>
OpArg<A> ReadArg(const OpValue& v) {
  using T = OpArg<A>;
  if constexpr (NamedEnum<T>)
    return static_cast<T>(std::get<int>(v));
  else
    return std::get<typename OpKindOf<T>::Storage>(v);
}

// Empty for what is not a lambda, so the lambda overload of OpTable drops out of overload
// resolution before its parameter types are formed (clang forms them before the constraint).
template <class F>
struct LambdaTraits {};
template <class F>
requires requires { &F::operator(); }
struct LambdaTraits<F> : LambdaTraits<decltype(&F::operator())> {};
template <class L, class C, class... A>
struct LambdaTraits<void (L::*)(C&, A...) const> {
  using Class = C;
  using Args = std::tuple<A...>;
};

}  // namespace detail

// The operations of one class, in the order the class lists them.
class OpTable {
 public:
  explicit OpTable(std::string_view type_name) : TypeName(type_name) {}

  // A member function: ops("Name", &C::Fn, {"arg", ...}).
  template <class C, class... A>
  void operator()(std::string_view name, void (C::*fn)(A...),
                  std::array<std::string_view, sizeof...(A)> names = {}) {
    Operation& op =
        Add<C, A...>(name, names, [fn](C& self, detail::OpArg<A>... args) { (self.*fn)(args...); });
    op.MemberKey.resize(sizeof(fn));
    std::memcpy(op.MemberKey.data(), &fn, sizeof(fn));
  }

  // A lambda taking the component first: ops("Name", [](C& self, float x) {...}, {"x"}).
  template <class F>
  requires requires { &F::operator(); }
  void operator()(
      std::string_view name, F fn,
      std::array<std::string_view, std::tuple_size_v<typename detail::LambdaTraits<F>::Args>>
          names = {}) {
    AddLambda(name, names, std::move(fn),
              static_cast<typename detail::LambdaTraits<F>::Args*>(nullptr));
  }

  std::string_view GetTypeName() const { return TypeName; }
  const std::vector<std::unique_ptr<Operation>>& All() const { return Ops; }
  // The operation `name` taking `arity` arguments (any arity when -1).
  const Operation* Find(std::string_view name, int arity = -1) const;
  bool HasName(std::string_view name) const { return Find(name) != nullptr; }

  // The name under which this table lists member function `fn`; empty when it does not.
  template <class C, class... A>
  std::string_view NameOf(void (C::*fn)(A...)) const {
    std::vector<unsigned char> key(sizeof(fn));
    std::memcpy(key.data(), &fn, sizeof(fn));
    for (const auto& op : Ops)
      if (op->MemberKey == key) return op->Name;
    return {};
  }

 private:
  template <class C, class... A, class Fn>
  Operation& Add(std::string_view name, std::span<const std::string_view> names, Fn fn) {
    auto op = std::make_unique<Operation>();
    op->Name = std::string(name);
    op->OwnerType = TypeName;
    size_t i = 0;
    ((op->Params.push_back(detail::MakeParam<A>(
          i < names.size() && !names[i].empty() ? names[i] : std::string_view("arg"))),
      ++i),
     ...);
    op->Call = [fn = std::move(fn)](Component& component, std::span<const OpValue> values) {
      CallWith<C, A...>(fn, static_cast<C&>(component), values, std::index_sequence_for<A...>{});
    };
    Ops.push_back(std::move(op));
    return *Ops.back();
  }

  template <class F, class... A>
  void AddLambda(std::string_view name, std::span<const std::string_view> names, F fn,
                 std::tuple<A...>*) {
    using C = typename detail::LambdaTraits<F>::Class;
    Add<C, A...>(name, names,
                 [fn = std::move(fn)](C& self, detail::OpArg<A>... args) { fn(self, args...); });
  }

  template <class C, class... A, class Fn, size_t... I>
  static void CallWith(const Fn& fn, C& self, [[maybe_unused]] std::span<const OpValue> values,
                       std::index_sequence<I...>) {
    fn(self, detail::ReadArg<A>(values[I])...);
  }

  std::string_view TypeName;
  std::vector<std::unique_ptr<Operation>> Ops;
};

// A call checked against a table: the operation found and its converted arguments.
struct BoundCall {
  const Operation* Op = nullptr;
  std::vector<OpValue> Values;
};

// Finds `name` for `arguments` among the operations of type `type_name` and converts the
// arguments. Empty on success, else the reason (unknown name, wrong count, wrong kind).
std::string BindOperation(std::string_view type_name, std::string_view name,
                          std::span<const OpValue> arguments, BoundCall& out);

// Calls operation `name` of `component` through its type's table. Returns false (and logs
// nothing) when the type offers no such operation or the arguments do not fit.
bool CallOperation(Component& component, std::string_view name,
                   std::initializer_list<OpValue> arguments = {});
bool CallOperation(Component& component, std::string_view name, std::span<const OpValue> arguments);

// The table of a registered type; null when the type offers no operations.
const OpTable* OperationsOf(std::string_view type_name);

// Every registered type's table, in type-name order.
std::vector<const OpTable*> AllOperationTables();

// The name the registered tables give member function `fn` (for callers that find widgets by
// what they call, such as the autoplay bot); empty when no table lists it.
template <class C, class... A>
std::string_view OperationName(void (C::*fn)(A...)) {
  for (const OpTable* table : AllOperationTables())
    if (std::string_view name = table->NameOf(fn); !name.empty()) return name;
  return {};
}

}  // namespace engine
