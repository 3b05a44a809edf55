/*
 * Tests that the camera rig service moves the main camera to the shot of the live virtual camera.
 * The fixture builds a world with the rig, a camera, a target and one virtual camera. Tests change
 * the virtual camera or the target, step a frame, and read the pose back from the main camera,
 * because that is when it is written. The noise tests use ShakePoses instead, which builds a fresh
 * world per call and records one pose per frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/transform_math.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig_service.h"
#include "platform/render/register.h"
#include "platform/render/virtual_camera.h"
#include "support/test_world.h"

namespace engine {
namespace {

// A level's camera set-up: the main camera, a rig root tagged "CMCamera" with the virtual
// camera on a child, and a target the shot follows and looks at.
class CameraRigTest : public ::testing::Test {
 protected:
  // Virtual gets priority 10, which the priority test matches for its tie and beats with 11.
  CameraRigTest() {
    InstallCameraRig(T.World);
    SceneObject* cam_object = T.Make("Main Camera");
    cam_object->SetTag("MainCamera");
    Main = cam_object->AddComponent<Camera>();
    Rig = T.Make("CM");
    Rig->SetTag("CMCamera");
    Target = T.Make("VCTarget");
    Target->SetPosition({1, 2, 3});
    Virtual = AddVirtualCamera("CM vcam1", 10);
  }

  // Follow and look-at share one target, so shots differ only by what a test sets afterwards.
  VirtualCamera* AddVirtualCamera(const char* name, int priority) {
    SceneObject* o = T.Make(name, Rig);
    auto* v = o->AddComponent<VirtualCamera>();
    v->Priority = priority;
    v->SetFollow(Target);
    v->SetLookAt(Target);
    return v;
  }

  glm::vec3 CameraPosition() const { return Main->GetSceneObject().GetPosition(); }
  glm::vec3 CameraForward() const { return Main->GetSceneObject().GetForward(); }

  entourage::test::TestWorld T;
  Camera* Main = nullptr;
  SceneObject* Rig = nullptr;
  SceneObject* Target = nullptr;
  VirtualCamera* Virtual = nullptr;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The camera stands at target plus follow offset: (1, 2, 3) + (0, 5, -10) = (1, 7, -7). It aims at
// target plus tracked offset, (1, 3, 3).
TEST_F(CameraRigTest, LiveVirtualCameraDrivesMainCameraPoseAndLens) {
  Virtual->SetFollowOffset({0, 5, -10});
  Virtual->SetTrackedObjectOffset({0, 1, 0});
  Virtual->SetFieldOfView(42);
  Virtual->SetClipPlanes(0.5f, 250);
  T.Step();
  ExpectNear(CameraPosition(), {1, 7, -7}, 1e-4f);
  ExpectNear(CameraForward(), glm::normalize(glm::vec3(1, 3, 3) - glm::vec3(1, 7, -7)), 1e-4f);
  EXPECT_FLOAT_EQ(Main->FieldOfView, 42);
  EXPECT_FLOAT_EQ(Main->NearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(Main->FarClipPlane, 250);
  EXPECT_NEAR(Main->GetSceneObject().GetRight().y, 0, 1e-6f) << "aiming never rolls the camera";
  // The tracked offset shifts the aim only; the look-at position is still the bare target.
  ExpectNear(Virtual->GetLookAtPosition(), {1, 2, 3}, 1e-6f);
}

// The camera arrives within one frame, with no easing. The target at (4, 0, 20) gives (4, 3, 14),
// and the offset grown to (0, 5, -7) gives (4, 5, 13).
TEST_F(CameraRigTest, CameraKeepsUpWithTargetAndOffsetChanges) {
  Virtual->SetFollowOffset({0, 3, -6});
  T.Step();
  ExpectNear(CameraPosition(), {1, 5, -3}, 1e-4f);
  Target->SetPosition({4, 0, 20});
  T.Step();
  ExpectNear(CameraPosition(), {4, 3, 14}, 1e-4f);
  Virtual->SetFollowOffset(Virtual->GetFollowOffset() + glm::vec3(0, 2, -1));
  T.Step();
  ExpectNear(CameraPosition(), {4, 5, 13}, 1e-4f);
}

TEST_F(CameraRigTest, WithoutTargetsTheShotIsTheVirtualCameraObject) {
  Virtual->SetFollow(nullptr);
  Virtual->SetLookAt(nullptr);
  Virtual->GetSceneObject().SetPosition({3, 4, 5});
  Virtual->GetSceneObject().SetEulerAngles({0, 45, 0});
  T.Step();
  ExpectNear(CameraPosition(), {3, 4, 5}, 1e-5f);
  ExpectNear(CameraForward(), Virtual->GetSceneObject().GetForward(), 1e-5f);
  T.World.Destroy(Target);
  T.Step();  // a destroyed target reads as none
  ExpectNear(CameraPosition(), {3, 4, 5}, 1e-5f);
}

TEST_F(CameraRigTest, HighestPriorityWinsAndTiesGoToTheLastActivated) {
  VirtualCamera* second = AddVirtualCamera("CM vcam2", 10);
  second->SetFollowOffset({0, 0, -20});
  Virtual->SetFollowOffset({0, 0, -5});
  // Each call runs a frame first, because the choice of live camera and the pose are looked at
  // after a step.
  auto live = [&] {
    T.Step();
    return T.World.GetService<CameraRigService>()->GetLiveCamera();
  };
  EXPECT_EQ(live(), second) << "equal priority: activated last";
  // Switching the object off and on makes it the last activated, which turns the tie around
  // without touching a priority.
  Virtual->GetSceneObject().SetActive(false);
  Virtual->GetSceneObject().SetActive(true);
  EXPECT_EQ(live(), Virtual);
  ExpectNear(CameraPosition(), {1, 2, -2}, 1e-4f);
  // A plain field write is enough; the next frame picks it up.
  second->Priority = 11;
  EXPECT_EQ(live(), second);
  ExpectNear(CameraPosition(), {1, 2, -17}, 1e-4f);
  second->SetEnabled(false);
  EXPECT_EQ(live(), Virtual) << "a disabled virtual camera is not live";
  // Destroys the camera that is live at this moment, so the rig must let go of it and take the
  // other one.
  T.World.Destroy(&Virtual->GetSceneObject());
  second->SetEnabled(true);
  EXPECT_EQ(live(), second);
}

// Needs a world of its own, since the fixture's constructor has already installed the rig. The
// camera has no tag here and is driven all the same.
TEST_F(CameraRigTest, CamerasLiveBeforeTheRigJoinIt) {
  entourage::test::TestWorld late;
  SceneObject* cam = late.Make("Camera");
  cam->AddComponent<Camera>();
  SceneObject* v = late.Make("vcam");
  v->SetPosition({0, 9, 0});
  v->AddComponent<VirtualCamera>();
  InstallCameraRig(late.World);
  EXPECT_EQ(&InstallCameraRig(late.World), late.World.GetService<CameraRigService>())
      << "installed once";
  late.Step();
  // Without a follow or look-at target the shot is the virtual camera's own position.
  ExpectNear(cam->GetPosition(), {0, 9, 0}, 1e-6f);
}

// Poses of the main camera over `frames` frames with the given noise set-up.
std::vector<CameraPose> ShakePoses(float amplitude, float frequency, int frames) {
  // A new world for each call starts the noise from the same state, so two calls can be compared
  // frame by frame.
  entourage::test::TestWorld t;
  InstallCameraRig(t.World);
  Camera* main = t.Make("Camera")->AddComponent<Camera>();
  SceneObject* target = t.Make("Target");
  auto* v = t.Make("vcam")->AddComponent<VirtualCamera>();
  v->SetFollow(target);
  // The target stays at the origin and no follow offset is set, so without noise the camera rests
  // at (0, 0, -10), the point the tests measure from.
  v->SetLookAt(target);
  v->SetNoiseEnabled(true);
  v->SetAmplitudeGain(amplitude);
  v->SetFrequencyGain(frequency);
  std::vector<CameraPose> poses;
  for (int i = 0; i < frames; ++i) {
    t.Step();
    poses.push_back({main->GetSceneObject().GetPosition(), main->GetSceneObject().GetRotation()});
  }
  return poses;
}

TEST(CameraNoiseTest, ZeroAmplitudeLeavesThePoseAlone) {
  for (const CameraPose& p : ShakePoses(0, 15, 60)) {
    ExpectNear(p.Position, {0, 0, -10}, 1e-6f);
    // A rotation q and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(p.Rotation, glm::quat(1, 0, 0, 0))), 1, 1e-6f);
  }
}

TEST(CameraNoiseTest, ShakeMovesSmoothlyWithinItsAmplitude) {
  const float gain = 10;
  // ShakePoses sets only the gains, so the limits are taken from a default noise stage.
  const NoiseStage defaults;
  const std::vector<CameraPose> poses = ShakePoses(gain, 1, 600);
  // If each axis stays within its own amplitude, the whole offset can be no longer than the vector
  // of amplitudes.
  const float max_move = gain * glm::length(defaults.PositionAmplitude);
  const float max_turn = gain * glm::length(defaults.RotationAmplitude);
  float largest_move = 0, largest_step = 0;
  for (size_t i = 0; i < poses.size(); ++i) {
    const float move = glm::length(poses[i].Position - glm::vec3(0, 0, -10));
    const float turn = glm::degrees(glm::angle(poses[i].Rotation));
    EXPECT_LE(move, max_move + 1e-4f);
    // The angle can run up to 360 degrees, so a reading of 350 is really a turn of 10 the other
    // way.
    EXPECT_LE(std::min(turn, 360 - turn), max_turn + 1e-3f);
    largest_move = std::max(largest_move, move);
    if (i > 0)
      largest_step = std::max(largest_step, glm::length(poses[i].Position - poses[i - 1].Position));
  }
  EXPECT_GT(largest_move, max_move * 0.2f) << "the shake is visible";
  // Together with the check above this rules out both a shake too weak to see and one that jumps
  // from frame to frame.
  EXPECT_LT(largest_step, max_move * 0.2f)
      << "one frame moves a small part of the range at frequency 1";
}

TEST(CameraNoiseTest, ShakeIsTheSameOnEveryRun) {
  const std::vector<CameraPose> a = ShakePoses(3, 10, 30), b = ShakePoses(3, 10, 30);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Exact equality, not a tolerance: the noise must depend on nothing that differs between runs.
    EXPECT_EQ(a[i].Position, b[i].Position);
    EXPECT_EQ(a[i].Rotation, b[i].Rotation);
  }
  EXPECT_NE(a[3].Position, a[4].Position) << "frequency 10 shakes every frame";
}

}  // namespace
}  // namespace engine
