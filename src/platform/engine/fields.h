// The one description of a component's (or record's) design-time fields.
//
// A class lists its fields once, in declaration order, in `void Describe(engine::Fields& f)`:
//   f("Speed", Speed); f("Target", Target); f("Entries", Entries);
// The same description drives scene loading, cloning, the XML serializer and inspectors.
// Supported: bool, int, float, double, std::string, glm vectors and quaternions, named enums
// (by name), Ref<T> (by path or asset name), records with their own Describe, and
// std::vector of any of these.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"
#include "platform/engine/op_value.h"

namespace engine {

class Fields;

// A record: any class with Describe(Fields&) and a static kTypeName (its class name in files).
template <class T>
concept Describable = requires(T& t, Fields& f) {
  t.Describe(f);
  { T::kTypeName } -> std::convertible_to<std::string_view>;
};

// Type-erased views the visitor works through.
struct RefAccess {
  virtual ~RefAccess() = default;
  // Every reference read from a file makes one (kept until it is resolved): pooled.
  static void* operator new(std::size_t size) { return detail::AllocateSmall(size); }
  static void operator delete(void* access, std::size_t size) noexcept {
    detail::FreeSmall(access, size);
  }
  virtual Object* Get() const = 0;
  // Points the reference at `target` (or at none); false when the target has the wrong type.
  virtual bool Set(Object* target) = 0;
  virtual std::string_view TargetTypeName() const = 0;
  // A copy pointing at the same field (kept until references are resolved).
  virtual std::unique_ptr<RefAccess> Clone() const = 0;
};

struct RecordAccess {
  virtual ~RecordAccess() = default;
  virtual void Describe(Fields& f) = 0;
  virtual std::string_view TypeName() const = 0;
};

struct ListAccess {
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  // Visits item i as an unnamed field: the visitor sees name "" for it.
  virtual void VisitItem(Fields& f, size_t i) = 0;
  virtual std::string_view ItemTypeName() const = 0;
};

template <class T>
std::string_view FieldTypeName();

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void Value(std::string_view name, bool& v) = 0;
  virtual void Value(std::string_view name, int& v) = 0;
  virtual void Value(std::string_view name, float& v) = 0;
  virtual void Value(std::string_view name, double& v) = 0;
  virtual void Value(std::string_view name, std::string& v) = 0;
  virtual void Value(std::string_view name, glm::vec2& v) = 0;
  virtual void Value(std::string_view name, glm::vec3& v) = 0;
  virtual void Value(std::string_view name, glm::vec4& v) = 0;
  virtual void Value(std::string_view name, glm::quat& v) = 0;
  virtual void Enum(std::string_view name, int& value, std::span<const EnumEntry> entries,
                    std::string_view type_name) = 0;
  virtual void Reference(std::string_view name, RefAccess& ref) = 0;
  virtual void Record(std::string_view name, RecordAccess& record) = 0;
  virtual void List(std::string_view name, ListAccess& list) = 0;
  // The arguments of an operation call: a JSON array of scalars and number lists in content.
  virtual void Arguments(std::string_view name, std::vector<OpValue>& values) {
    (void)name;
    (void)values;
  }
  // A check that the content loader runs once the whole file is built and its references are
  // resolved (a binding's operation must exist on its target). It returns an empty text, or
  // the error, which is reported against `name`. Other visitors ignore it.
  virtual void Check(std::string_view name, std::function<std::string()> check) {
    (void)name;
    (void)check;
  }

  template <class T>
  void operator()(std::string_view name, T& v);
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};

template <class T>
class RefAccessOf final : public RefAccess {
 public:
  explicit RefAccessOf(Ref<T>& ref) : R(ref) {}
  Object* Get() const override { return R.Get(); }
  bool Set(Object* target) override {
    if (!target) {
      R = nullptr;
      return true;
    }
    T* typed = dynamic_cast<T*>(target);
    if (!typed) return false;
    R = typed;
    return true;
  }
  std::string_view TargetTypeName() const override { return FieldTypeName<T>(); }
  std::unique_ptr<RefAccess> Clone() const override { return std::make_unique<RefAccessOf<T>>(R); }

 private:
  Ref<T>& R;
};

template <class T>
class RecordAccessOf final : public RecordAccess {
 public:
  explicit RecordAccessOf(T& record) : Rec(record) {}
  void Describe(Fields& f) override { Rec.Describe(f); }
  std::string_view TypeName() const override { return T::kTypeName; }

 private:
  T& Rec;
};

template <class T>
class ListAccessOf final : public ListAccess {
 public:
  explicit ListAccessOf(std::vector<T>& items) : Items(items) {}
  size_t Size() const override { return Items.size(); }
  void Resize(size_t size) override { Items.resize(size); }
  void VisitItem(Fields& f, size_t i) override { f(std::string_view{}, Items[i]); }
  std::string_view ItemTypeName() const override { return FieldTypeName<T>(); }

 private:
  std::vector<T>& Items;
};

template <class T>
concept HasStaticTypeName = requires {
  { T::kTypeName } -> std::convertible_to<std::string_view>;
};

}  // namespace detail

// The element name a list item of type T gets in XML ("int", "string", "CSceneConfigEntry").
template <class T>
std::string_view FieldTypeName() {
  if constexpr (std::is_same_v<T, bool>)
    return "boolean";
  else if constexpr (std::is_same_v<T, int>)
    return "int";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, double>)
    return "double";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, glm::vec2>)
    return "Vector2";
  else if constexpr (std::is_same_v<T, glm::vec3>)
    return "Vector3";
  else if constexpr (std::is_same_v<T, glm::vec4>)
    return "Vector4";
  else if constexpr (std::is_same_v<T, glm::quat>)
    return "Quaternion";
  else if constexpr (NamedEnum<T>)
    return EnumTypeName<T>();
  else if constexpr (detail::IsRef<T>::value)
    return FieldTypeName<typename detail::IsRef<T>::Target>();
  else if constexpr (detail::IsVector<T>::value)
    return "ArrayOf";
  else if constexpr (detail::HasStaticTypeName<T>)
    return T::kTypeName;
  else
    return "Object";
}

template <class T>
void Fields::operator()(std::string_view name, T& v) {
  if constexpr (std::is_same_v<T, std::vector<OpValue>>) {
    Arguments(name, v);
  } else if constexpr (NamedEnum<T>) {
    int value = static_cast<int>(v);
    Enum(name, value, EnumEntries<T>(), EnumTypeName<T>());
    v = static_cast<T>(value);
  } else if constexpr (detail::IsRef<T>::value) {
    detail::RefAccessOf<typename detail::IsRef<T>::Target> access(v);
    Reference(name, access);
  } else if constexpr (detail::IsVector<T>::value) {
    detail::ListAccessOf<typename detail::IsVector<T>::Item> access(v);
    List(name, access);
  } else if constexpr (Describable<T>) {
    detail::RecordAccessOf<T> access(v);
    Record(name, access);
  } else {
    Value(name, v);
  }
}

}  // namespace engine
