/*
 * Runs the window front end on SDL's offscreen driver and checks both directions: a world rendered
 * into a frame that is read back as pixels or a PNG, and SDL events turned into engine input. The
 * drawing tests render, capture the frame and often project a mesh's position through the camera
 * to find the pixel to look at. The input test pushes events onto SDL's queue, steps the world and
 * reads what it saw.
 */
#include "platform/window/window_front_end.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

// Mesa keeps allocations in driver modules it unloads at exit, which the leak checker reports
// with no name to suppress; the rest of the sanitizer checks stay on for these tests.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine {
namespace {

constexpr int kWidth = 160, kHeight = 240;

// A hidden window on the offscreen driver (no X server), with a scene built in code.
class WindowFrontEndTest : public ::testing::Test {
 protected:
  // The variables must be set before the window opens, because SDL picks its drivers when it is
  // initialised. Skipping here also keeps the test body from running, so the tests can use Front
  // without a null check.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowOptions options;
    options.Width = kWidth;
    options.Height = kHeight;
    options.Visible = false;
    options.VSync = false;
    options.ShowOverlay = false;
    Front = WindowFrontEnd::Open(options);
    if (!Front) GTEST_SKIP() << "no OpenGL 3.3 context through EGL on this machine";
  }

  // Stands ten units back from the origin, around which the tests place their meshes. The clear
  // colour times 255 is about (26, 51, 102), the background that the pixel checks expect.
  Camera* MakeCamera() {
    SceneObject* o = T.Make("Main Camera");
    o->SetTag("MainCamera");
    o->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->ClearColor = {0.1f, 0.2f, 0.4f, 1};
    return cam;
  }

  MeshRenderer* MakeMesh(const char* name, MeshKind kind, glm::vec3 position, glm::vec4 colour) {
    SceneObject* o = T.Make(name);
    o->SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->Mesh = kind;
    r->Color = colour;
    return r;
  }

  entourage::test::TestWorld T;
  std::unique_ptr<WindowFrontEnd> Front;  // after the world, so it closes first
};

void ExpectColour(Rgba8 actual, Rgba8 expected, int tolerance, const char* where) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance) << where << ", channel " << k;
}

// Red, green and blue: a channel well above the other two.
void ExpectDominant(Rgba8 c, int channel, const char* where) {
  // A shaded mesh need not show its exact colour, so this asks for bounds instead. The background
  // (26, 51, 102) cannot pass as blue: 102 is below 120 and its green of 51 is above 40.
  for (int k = 0; k < 3; ++k) {
    if (k == channel) {
      EXPECT_GT(c[k], 120) << where;
    } else {
      EXPECT_LT(c[k], 40) << where << ", channel " << k;
    }
  }
}

// Pixel rows count from the bottom, as the projected screen points do, so no flip is needed; the z
// of the point is ignored.
Rgba8 At(const Texture& frame, glm::vec3 screen) {
  return frame.GetPixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

TEST_F(WindowFrontEndTest, ScreenshotShowsTheSceneThroughTheMainCamera) {
  EXPECT_FALSE(WindowFrontEnd::DisplayAvailable()) << "the offscreen driver is not a display";
  ASSERT_EQ(Front->GetWidth(), kWidth);
  ASSERT_EQ(Front->GetHeight(), kHeight);
  Camera* cam = MakeCamera();
  MakeMesh("Box", MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1});
  MakeMesh("Ball", MeshKind::Sphere, {2.5f, 0, 0}, {0, 1, 0, 1});
  MakeMesh("Lamp", MeshKind::Box, {0, 3, 0}, {0, 0, 1, 1});
  // White, so that remains of it would stand out against the background. Fully dissolved, it is
  // left out of the drawn count, which is why four meshes give 3.
  MakeMesh("Ghost", MeshKind::Box, {-2.5f, 0, 0}, {1, 1, 1, 1})->SetFloat("_Dissolve", 1);
  T.Step();
  Front->Render(T.World);

  const std::unique_ptr<Texture> frame = Front->CaptureFrame();
  ASSERT_NE(frame, nullptr);
  auto screen = [&](glm::vec3 p) { return cam->WorldToScreenPoint(p, kWidth, kHeight); };
  ExpectDominant(At(*frame, screen({0, 0, 0})), 0, "red box at the centre");
  ExpectDominant(At(*frame, screen({2.5f, 0, 0})), 1, "green ball right of centre");
  ExpectDominant(At(*frame, screen({0, 3, 0})), 2, "blue lamp above");
  const Rgba8 clear(26, 51, 102, 255);
  ExpectColour(frame->GetPixel32(2, 2), clear, 3, "a corner");
  ExpectColour(At(*frame, screen({-2.5f, 0, 0})), clear, 3, "a fully dissolved box is gone");
  EXPECT_EQ(Front->GetDrawnCount(), 3u);

  const std::string path = std::string(ENTOURAGE_BINARY_DIR) + "/window_screenshot.png";
  // A picture left by an earlier run could otherwise let the load below succeed without a new one.
  std::filesystem::remove(path);
  ASSERT_TRUE(Front->Screenshot(path));
  Front->Present();
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes stb convert to RGBA whatever the file holds, and the 4-byte pixel
  // step below relies on that.
  stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  // PNG rows run from the top: the lamp, above the centre on screen, is in the upper half.
  const glm::vec3 lamp = screen({0, 3, 0});
  // With 240 rows, a screen y of 180 would be PNG row 240 - 1 - 180 = 59.
  const int row = kHeight - 1 - static_cast<int>(lamp.y);
  const stbi_uc* p = png + (static_cast<size_t>(row) * kWidth + static_cast<int>(lamp.x)) * 4;
  ExpectDominant(Rgba8(p[0], p[1], p[2], p[3]), 2, "lamp in the PNG");
  EXPECT_EQ(p[3], 255);
  stbi_image_free(png);
}

TEST_F(WindowFrontEndTest, DrawersPaintIntoTheFrameUntilRemoved) {
  MakeCamera();
  int calls = 0;
  const auto id = Front->AddOverlayDrawer([&](World& world) {
    EXPECT_EQ(&world, &T.World);
    ++calls;
    // ImGui measures y down from the top, so this fills the lowest 20 rows. The pixel checked,
    // (155, 5) counted from the bottom, is row 234 from the top and falls inside.
    ImGui::GetForegroundDrawList()->AddRectFilled(
        ImVec2(kWidth - 20, kHeight - 20), ImVec2(kWidth, kHeight), IM_COL32(255, 0, 255, 255));
  });
  Front->SetOverlayVisible(true);
  Front->Render(T.World);
  EXPECT_EQ(calls, 1);
  std::unique_ptr<Texture> frame = Front->CaptureFrame();
  ASSERT_NE(frame, nullptr);
  ExpectColour(frame->GetPixel32(kWidth - 5, 5), Rgba8(255, 0, 255, 255), 3,
               "bottom right, under the drawer");

  Front->RemoveOverlayDrawer(id);
  Front->Present();
  Front->Render(T.World);
  EXPECT_EQ(calls, 1);
  frame = Front->CaptureFrame();
  ExpectColour(frame->GetPixel32(kWidth - 5, 5), Rgba8(26, 51, 102, 255), 3, "after removal");
}

TEST_F(WindowFrontEndTest, FrameWithoutCameraIsBlack) {
  EXPECT_EQ(Front->CaptureFrame(), nullptr) << "nothing rendered yet";
  entourage::test::LogCapture log;
  EXPECT_FALSE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/never.png"));
  EXPECT_TRUE(log.Contains("no rendered frame"));
  // A red box at the very spot sampled: black there shows that without a camera a frame is still
  // made, but the box is not drawn into it.
  MakeMesh("Box", MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1});
  Front->Render(T.World);
  std::unique_ptr<Texture> frame = Front->CaptureFrame();
  ASSERT_NE(frame, nullptr);
  ExpectColour(frame->GetPixel32(kWidth / 2, kHeight / 2), Rgba8(0, 0, 0, 255), 1, "centre");
}

TEST_F(WindowFrontEndTest, ResizedWindowRendersAtTheNewSize) {
  Camera* cam = MakeCamera();
  MakeMesh("Box", MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1});
  Front->SetSize(100, 300);
  Front->Render(T.World);
  std::unique_ptr<Texture> frame = Front->CaptureFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), 100);
  EXPECT_EQ(frame->GetHeight(), 300);
  EXPECT_EQ(Front->GetWidth(), 100);
  // The projection is given the new size, which puts the origin at (50, 150) instead of the old
  // centre (80, 120).
  ExpectDominant(At(*frame, cam->WorldToScreenPoint({0, 0, 0}, 100, 300)), 0,
                 "red box at the new centre");
  entourage::test::LogCapture log;
  Front->SetSize(0, 300);
  EXPECT_TRUE(log.Contains("size kept"));
  EXPECT_EQ(Front->GetWidth(), 100);
}

// SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative value
// on error. A failed ASSERT leaves only this helper; the calling test goes on.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

void PushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

TEST_F(WindowFrontEndTest, WindowEventsBecomeEngineInput) {
  // From here on T.Step() takes its input from the window, so events pushed before a step show up
  // in that step.
  T.World.GetInput().SetSource(&Front->GetInput());
  const Input& in = T.World.GetInput();

  PushKey(SDL_KEYDOWN, SDLK_a);
  PushKey(SDL_KEYDOWN, SDLK_LEFT);
  PushButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  T.Step();
  EXPECT_TRUE(in.WasPressed(Key::A));
  EXPECT_TRUE(in.WasPressed(Key::LeftArrow));
  EXPECT_TRUE(in.WasPointerPressed());
  EXPECT_EQ(in.GetPointerPosition(), glm::vec2(10, kHeight - 20)) << "y counts up from the bottom";

  PushKey(SDL_KEYUP, SDLK_a);
  PushButton(SDL_MOUSEBUTTONUP, 30, 40);
  T.Step();
  EXPECT_TRUE(in.WasReleased(Key::A));
  EXPECT_TRUE(in.IsHeld(Key::LeftArrow));
  EXPECT_TRUE(in.WasPointerReleased());
  EXPECT_EQ(in.GetPointerPosition(), glm::vec2(30, kHeight - 40));

  // A tap inside one frame is held for that frame, released on the next.
  PushButton(SDL_MOUSEBUTTONDOWN, 50, 60);
  PushButton(SDL_MOUSEBUTTONUP, 50, 60);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);
  PushKey(SDL_KEYUP, SDLK_SPACE);
  T.Step();
  EXPECT_TRUE(in.WasPointerPressed());
  EXPECT_TRUE(in.WasPressed(Key::Space));
  // No new events are pushed for this step: the release held back from the last one is delivered
  // now.
  T.Step();
  EXPECT_TRUE(in.WasPointerReleased());
  EXPECT_TRUE(in.WasReleased(Key::Space));
  EXPECT_FALSE(T.World.IsQuitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  T.Step();
  EXPECT_TRUE(T.World.IsQuitRequested());
}

}  // namespace
}  // namespace engine
