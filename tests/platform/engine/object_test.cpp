/*
 * Checks that Ref handles turn null with their object, compare by identity and convert to a base
 * type, and that object ids only grow.
 */
#include "platform/engine/object.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

struct Thing : Object {};

TEST(Ref, ReadsNullOnceItsObjectIsDestroyed) {
  auto thing = std::make_unique<Thing>();
  Ref<Thing> a = thing.get();
  Ref<Thing> b = a;
  EXPECT_EQ(a.Get(), thing.get());
  thing.reset();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(a, nullptr);
}

TEST(Ref, ComparesByIdentity) {
  Thing x, y;
  Ref<Thing> rx = &x, rx2 = &x, ry = &y;
  EXPECT_EQ(rx, rx2);
  EXPECT_FALSE(rx == ry);
  Ref<Object> base = rx;
  EXPECT_EQ(base.Get(), static_cast<Object*>(&x));
}

TEST(ObjectId, IsNeverReused) {
  ObjectId first;
  {
    Thing t;
    first = t.GetId();
  }
  // This object may land on the same memory as t, so its address could not tell them apart.
  Thing later;
  EXPECT_GT(later.GetId(), first);
}

}  // namespace
}  // namespace engine
