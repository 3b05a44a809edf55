// The character gallery (CharacterGallery), drawn offscreen the way the window shows it: the
// four bodies stand side by side, each made whole by its own controller, each in the colour
// of its own material where its own object projects, and each wearing its style's clothing
// in a colour a player can tell from the body's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/window/window_front_end.h"
#include "support/gl_leak_options.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

// A colour the picture may show, under the painter's light, which scales it by 0.45 .. 1.
struct Swatch {
  std::string Name;
  glm::vec3 Colour;
};

constexpr float kDimmest = 0.4f;
constexpr float kBrightest = 1.05f;
constexpr float kTolerance = 0.08f;

// The swatch a pixel shows, or -1 when it is none of them.
int SwatchOf(glm::vec3 pixel, const std::vector<Swatch>& swatches) {
  int best = -1;
  float best_error = kTolerance;
  for (size_t i = 0; i < swatches.size(); ++i) {
    const glm::vec3 c = swatches[i].Colour;
    const float light =
        std::clamp(glm::dot(pixel, c) / std::max(glm::dot(c, c), 1e-6f), kDimmest, kBrightest);
    const float error = glm::length(pixel - c * light);
    if (error < best_error) {
      best_error = error;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// How many pixels of a box show each swatch.
struct Census {
  std::vector<int> Counts;
  int Pixels = 0;
  int Of(int swatch) const { return Counts[static_cast<size_t>(swatch)]; }
};

Census Count(const engine::Texture& frame, glm::vec2 centre, int half_width, int half_height,
             const std::vector<Swatch>& swatches) {
  Census census{std::vector<int>(swatches.size(), 0), 0};
  for (int y = static_cast<int>(centre.y) - half_height;
       y <= static_cast<int>(centre.y) + half_height; ++y)
    for (int x = static_cast<int>(centre.x) - half_width;
         x <= static_cast<int>(centre.x) + half_width; ++x) {
      if (x < 0 || y < 0 || x >= frame.GetWidth() || y >= frame.GetHeight()) continue;
      ++census.Pixels;
      if (const int s = SwatchOf(glm::vec3(frame.GetPixel(x, y)), swatches); s >= 0)
        ++census.Counts[static_cast<size_t>(s)];
    }
  return census;
}

std::string Describe(const Census& census, const std::vector<Swatch>& swatches) {
  std::ostringstream out;
  out << census.Pixels << " pixels:";
  for (size_t i = 0; i < swatches.size(); ++i)
    if (census.Counts[i]) out << " " << swatches[i].Name << " " << census.Counts[i];
  return out.str();
}

// Collects the error lines logged while it lives.
struct ErrorLines {
  ErrorLines() {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) Lines.emplace_back(line);
    });
  }
  ~ErrorLines() { engine::Log::SetSink({}); }
  std::vector<std::string> Lines;
};

struct Style {
  const char* Name;
  const char* Body;  // the real body the style's recipe shows
};
constexpr std::array<Style, 4> kStyles{
    {{"Rich", "RichBody"}, {"Nerd", "NerdBody"}, {"Fit", "FitBody"}, {"Singer", "SingerBody"}}};

TEST(CharacterGallery, ShowsTheFourBodiesSideBySideEachInItsColourAndClothing) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  ErrorLines errors;
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir("showcase-gallery"), 1, false});
    engine::ScriptedInput idle;
    world.GetInput().SetSource(&idle);
    ASSERT_TRUE(world.LoadSceneNow("CharacterGallery"));
    for (int i = 0; i < 3; ++i) world.Step();
    front->Render(world);
    ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/character_gallery.png"));
    std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
    ASSERT_TRUE(frame);
    const engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_TRUE(camera);

    auto object = [&](const std::string& path) {
      engine::SceneObject* o = world.FindByPath(path);
      EXPECT_TRUE(o) << path;
      return o;
    };
    auto colour_of = [&](const std::string& path) {
      engine::SceneObject* o = object(path);
      const engine::Renderer* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
      EXPECT_TRUE(r) << path;
      return r ? glm::vec3(r->GetMainColor()) : glm::vec3(-1);
    };
    auto on_screen = [&](const std::string& path) {
      engine::SceneObject* o = object(path);
      const glm::vec3 p = o ? o->GetPosition() : glm::vec3(0);
      return glm::vec2(camera->WorldToScreenPoint(p, static_cast<float>(frame->GetWidth()),
                                                  static_cast<float>(frame->GetHeight())));
    };
    auto hat_front = [&](const std::string& path) {
      engine::SceneObject* o = object(path);
      if (!o) return glm::vec2(0);
      const glm::mat4 to_world = o->GetLocalToWorld();
      const float w = static_cast<float>(frame->GetWidth()),
                  h = static_cast<float>(frame->GetHeight());
      glm::vec3 best(0, 0, 1e9f);
      for (const glm::vec3 side : {glm::vec3(0.41f, 0, 0), glm::vec3(-0.41f, 0, 0),
                                   glm::vec3(0, 0, 0.41f), glm::vec3(0, 0, -0.41f)}) {
        const glm::vec3 p =
            camera->WorldToScreenPoint(glm::vec3(to_world * glm::vec4(side, 1)), w, h);
        if (p.z < best.z) best = p;
      }
      return glm::vec2(best);
    };
    auto model = [](const Style& s) { return std::string("/Characters/") + s.Name + "/InnerBody"; };
    auto torso = [&](const Style& s) { return model(s) + "/" + s.Body + "/Torso"; };
    auto hat = [&](const Style& s) { return model(s) + "/Clothes/Head/Head" + s.Name; };

    // Every colour the picture is made of, read from the scene's own materials: the four
    // bodies first, then the four clothing styles, then the rest.
    std::vector<Swatch> swatches;
    for (const Style& s : kStyles)
      swatches.push_back({std::string(s.Name) + " body", colour_of(torso(s))});
    for (const Style& s : kStyles)
      swatches.push_back({std::string(s.Name) + " clothing", colour_of(hat(s))});
    swatches.push_back({"skin", colour_of(model(kStyles[0]) + "/RichBody/Head")});
    swatches.push_back({"face", colour_of(model(kStyles[0]) + "/RichBody/Eyes")});
    const int placeholder = static_cast<int>(swatches.size());
    swatches.push_back({"placeholder", colour_of(model(kStyles[0]) + "/PlaceHolder")});
    swatches.push_back({"floor", colour_of("/Floor")});
    swatches.push_back({"sky", glm::vec3(camera->ClearColor)});
    const int kStyleCount = static_cast<int>(kStyles.size());

    float previous_x = -1;
    for (int i = 0; i < kStyleCount; ++i) {
      const Style& style = kStyles[static_cast<size_t>(i)];
      SCOPED_TRACE(style.Name);
      const glm::vec2 body_at = on_screen(torso(style));
      // Left to right in the scene's order, each in its own place.
      EXPECT_GT(body_at.x, previous_x + frame->GetWidth() / 8.0f);
      previous_x = body_at.x;

      // The torso is the style's body colour and no other body's; the placeholder is gone.
      const Census body = Count(*frame, body_at, 8, 12, swatches);
      EXPECT_GT(body.Of(i), body.Pixels * 6 / 10) << Describe(body, swatches);
      for (int other = 0; other < kStyleCount; ++other) {
        if (other == i) continue;
        EXPECT_EQ(body.Of(other), 0) << Describe(body, swatches);
      }
      EXPECT_EQ(body.Of(placeholder), 0) << Describe(body, swatches);

      // The hat shows the style's clothing, a colour of its own and not the body's. It is
      // looked at on its side turned to the camera: a headband is a ring, whose middle shows
      // the head.
      const Census head = Count(*frame, hat_front(hat(style)), 5, 1, swatches);
      EXPECT_GT(head.Of(kStyleCount + i), head.Pixels / 2) << Describe(head, swatches);
      EXPECT_LT(head.Of(i), head.Of(kStyleCount + i)) << Describe(head, swatches);
    }
    EXPECT_TRUE(errors.Lines.empty()) << errors.Lines.front();
    engine::Prefs::Global().Close();
  }
}

}  // namespace
}  // namespace entourage
