// Engine objects and the references that outlive a call.
//
// Every engine object (scene object, component, data asset) has an ObjectId that is unique
// for the life of the process and never reused. A Ref<T> is a non-owning handle: it reads as
// null as soon as its object is destroyed, so static `Instance` fields, subscriber lists and
// cached siblings can never dangle. Single-threaded by design: nothing here is atomic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

using ObjectId = std::uint64_t;

class Object;

namespace detail {
// A pool of 16-byte blocks for the small records every object and every read reference makes
// (anchors, reference accessors); sizes other than kSmallBlock go to the heap.
constexpr std::size_t kSmallBlock = 16;
void* AllocateSmall(std::size_t size);
void FreeSmall(void* block, std::size_t size) noexcept;

// Shared between an object and every Ref to it; outlives the object while Refs remain.
struct Anchor {
  Object* Target = nullptr;
  std::uint32_t Count = 1;  // the object's own hold plus one per Ref
  static void* operator new(std::size_t size) { return AllocateSmall(size); }
  static void operator delete(void* anchor, std::size_t size) noexcept { FreeSmall(anchor, size); }
};
inline void Retain(Anchor* anchor) {
  if (anchor) ++anchor->Count;
}
inline void Release(Anchor* anchor) {
  if (anchor && --anchor->Count == 0) delete anchor;
}
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId GetId() const { return Id; }
  // The class name as data files and logs spell it ("CFinishLine", "SceneObject").
  virtual std::string_view TypeName() const { return "Object"; }

  const std::string& GetName() const { return Name; }
  void SetName(std::string name) { Name = std::move(name); }

  detail::Anchor* GetAnchor() const { return AnchorPtr; }

 protected:
  std::string Name;

 private:
  ObjectId Id;
  detail::Anchor* AnchorPtr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : AnchorPtr(object ? object->GetAnchor() : nullptr) { detail::Retain(AnchorPtr); }
  Ref(const Ref& other) : AnchorPtr(other.AnchorPtr) { detail::Retain(AnchorPtr); }
  Ref(Ref&& other) noexcept : AnchorPtr(other.AnchorPtr) { other.AnchorPtr = nullptr; }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}
  ~Ref() { detail::Release(AnchorPtr); }

  Ref& operator=(const Ref& other) {
    detail::Retain(other.AnchorPtr);
    detail::Release(AnchorPtr);
    AnchorPtr = other.AnchorPtr;
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      detail::Release(AnchorPtr);
      AnchorPtr = other.AnchorPtr;
      other.AnchorPtr = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* object) { return *this = Ref(object); }
  Ref& operator=(std::nullptr_t) {
    detail::Release(AnchorPtr);
    AnchorPtr = nullptr;
    return *this;
  }

  // Null once the object is destroyed.
  T* Get() const { return AnchorPtr ? static_cast<T*>(AnchorPtr->Target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Identity comparison: two Refs are equal when they name the same live object (or both none).
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  detail::Anchor* AnchorPtr = nullptr;
};

// Ids are handed out from one counter for the whole process.
ObjectId NextObjectId();

}  // namespace engine
