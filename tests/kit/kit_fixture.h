// A world for the kit's tests: 50 frames a second, the shipped content's layers and prefabs,
// physics, navigation and animation installed, and every type the kit body needs registered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/register.h"
#include "platform/anim/register.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/nav/register.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"
#include "support/test_world.h"

namespace entourage::test {

class KitFixture : public testing::Test {
 protected:
  KitFixture() : W(ENTOURAGE_CONTENT_DIR) {
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterAnimTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    RegisterKitTypes();
    W.World.GetTime().SetTargetFrameRate(50);
    Physics = &engine::InstallPhysics(W.World);
    engine::InstallNav(W.World);
    engine::InstallAnim(W.World);
  }
  engine::SceneObject* Body() { return W.World.GetContent().GetPrefab("KitBody"); }

  TestWorld W;
  engine::PhysicsWorld* Physics = nullptr;
};

}  // namespace entourage::test
