#include "platform/engine/object.h"

#include <cstddef>
#include <new>

namespace engine {

namespace detail {
#if defined(__SANITIZE_ADDRESS__)

// The sanitizer sees every block's own life.
void* AllocateSmall(std::size_t size) { return ::operator new(size); }
void FreeSmall(void* block, std::size_t size) noexcept { ::operator delete(block, size); }

#else

namespace {

// Free blocks, linked through their first bytes; blocks are cut from chunks that live for the
// rest of the process (each chunk's first block links the chunks, so all stay reachable).
// Single-threaded, as objects are.
union SmallSlot {
  SmallSlot* NextFree;
  void* NextChunk;
  alignas(std::max_align_t) unsigned char Bytes[kSmallBlock];
};
static_assert(sizeof(SmallSlot) == kSmallBlock);
static_assert(sizeof(Anchor) <= kSmallBlock);
constexpr std::size_t kSlotsPerChunk = 1024;
SmallSlot* gFreeSlots = nullptr;
void* gChunks = nullptr;

}  // namespace

void* AllocateSmall(std::size_t size) {
  if (size != kSmallBlock) return ::operator new(size);
  if (!gFreeSlots) {
    auto* chunk = static_cast<SmallSlot*>(::operator new(sizeof(SmallSlot) * kSlotsPerChunk));
    chunk[0].NextChunk = gChunks;
    gChunks = chunk;
    for (std::size_t i = kSlotsPerChunk - 1; i >= 1; --i) {
      chunk[i].NextFree = gFreeSlots;
      gFreeSlots = &chunk[i];
    }
  }
  SmallSlot* slot = gFreeSlots;
  gFreeSlots = slot->NextFree;
  return slot;
}

void FreeSmall(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size != kSmallBlock) return ::operator delete(block, size);
  auto* slot = static_cast<SmallSlot*>(block);
  slot->NextFree = gFreeSlots;
  gFreeSlots = slot;
}

#endif

}  // namespace detail

ObjectId NextObjectId() {
  static ObjectId next = 1;
  return next++;
}

Object::Object() : Id(NextObjectId()), AnchorPtr(new detail::Anchor{this, 1}) {}

Object::~Object() {
  AnchorPtr->Target = nullptr;
  detail::Release(AnchorPtr);
}

}  // namespace engine
