/*
 * Checks that an object's world matrix stays right when something above it changes after the
 * matrix was read. Each case builds a fresh chain of top, mid and leaf, reads the leaf once,
 * applies one change and compares the result with a matrix worked out from the local transforms
 * alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/scene_object.h"
#include "support/test_world.h"

namespace engine {
namespace {

// The world matrix from the local transforms alone, walking up the chain every time.
glm::mat4 Uncached(const SceneObject& o) {
  // A point is scaled first, then rotated, then moved, as the rightmost matrix applies first.
  const glm::mat4 local = glm::translate(glm::mat4(1), o.GetLocalPosition()) *
                          glm::mat4_cast(o.GetLocalRotation()) *
                          glm::scale(glm::mat4(1), o.GetLocalScale());
  const SceneObject* parent = o.GetParent();
  return parent ? Uncached(*parent) * local : local;
}

TEST(Transform, AChildsWorldPoseFollowsEveryChangeAboveItAfterItWasRead) {
  struct Case {
    const char* Change;
    std::function<void(SceneObject& top, SceneObject& mid, SceneObject& other)> Apply;
  };
  const Case cases[] = {
      {"grandparent moves",
       [](SceneObject& top, SceneObject&, SceneObject&) {
         top.SetPosition({3, 0, 1});
       }},
      {"parent turns",
       [](SceneObject&, SceneObject& mid, SceneObject&) {
         mid.SetLocalEulerAngles({0, 90, 0});
       }},
      {"parent scales",
       [](SceneObject&, SceneObject& mid, SceneObject&) {
         mid.SetLocalScale({2, 2, 2});
       }},
      {"parent rotates in place",
       [](SceneObject&, SceneObject& mid, SceneObject&) {
         mid.Rotate({0, 30, 0});
       }},
      {"parent changes parent, keeping its pose",
       [](SceneObject&, SceneObject& mid, SceneObject& other) {
         mid.SetParent(&other, true);
         // Moving the new parent afterwards shows that the leaf now follows it and no longer the
         // old one.
         other.SetPosition({-5, 0, 0});
       }},
      {"parent changes parent, keeping its local pose",
       [](SceneObject&, SceneObject& mid, SceneObject& other) { mid.SetParent(&other, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Change);
    entourage::test::TestWorld w;
    SceneObject* top = w.Make("Top");
    SceneObject* mid = w.Make("Mid", top);
    SceneObject* leaf = w.Make("Leaf", mid);
    SceneObject* other = w.Make("Other");
    // The turn makes the two ways of changing parent give different results.
    other->SetLocalEulerAngles({0, -45, 0});
    // The leaf starts at (2, 2, 5). Its own offset of 1 along x is what makes a turn or scale of
    // mid visible: scaled by 2, it lands at (3, 2, 5).
    top->SetPosition({1, 2, 3});
    mid->SetLocalPosition({0, 0, 2});
    leaf->SetLocalPosition({1, 0, 0});
    (void)leaf->GetLocalToWorld();  // cached now
    c.Apply(*top, *mid, *other);
    const glm::mat4 expected = Uncached(*leaf);
    const glm::mat4 actual = leaf->GetLocalToWorld();
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(actual[col][row], expected[col][row], 1e-5f) << col << "," << row;
    // The fourth column of the matrix holds the translation, which is the world position.
    EXPECT_NEAR(glm::distance(leaf->GetPosition(), glm::vec3(expected[3])), 0, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
