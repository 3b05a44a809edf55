/*
 * Serves textures by name and paints the built-in ones in code when they are first asked for. Find
 * tries the stored textures, then the names known to be missing, then BuildBuiltIn, and keeps
 * whichever answer it gets. Paint runs a small function at each pixel centre; the hand, ring and
 * disc turn a signed distance to their shape into alpha, which gives them soft edges.
 */
#include "platform/render/texture_library.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/engine/log.h"

namespace engine {
namespace {

// Has to name the same pictures as BuildBuiltIn: Knows answers from this list, while Find relies
// on what that function builds.
constexpr std::string_view kBuiltIns[] = {"Stripes",     "Checker", "Dots", "Hand",
                                          "HandPressed", "Ring",    "Disc", "SoftDot"};

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distances in pixels: negative inside.
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
  const glm::vec2 ab = b - a;
  // t marks the point of the segment nearest to p, held between its ends. The ends must differ, or
  // this divides by zero.
  const float t = Saturate(glm::dot(p - a, ab) / glm::dot(ab, ab));
  return glm::length(p - (a + ab * t)) - radius;
}

float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  // q is measured from the box shrunk by the radius. With half size (28, 25) and radius 11, a
  // point 28 right of the centre has q = (11, -14), giving 11 + 0 - 11 = 0: exactly on the
  // outline.
  const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A right hand seen from the back, index finger pointing up with its tip at the top centre.
// Pressed, the finger bends towards the screen: it reads shorter and thicker, and the whole
// hand comes closer to the tip, which stays where it touches.
float HandDistance(glm::vec2 p, bool pressed) {
  // Moving p down raises the drawn hand by 28. The pressed fingertip then ends at 28 + 88 + 11 =
  // 127, close to the open hand's 116 + 10 = 126.
  if (pressed) p.y -= 28;
  const float tip = pressed ? 88.0f : 116.0f;
  const float palm_top = pressed ? 60.0f : 62.0f;
  const float palm_y = pressed ? 38.0f : 40.0f;
  float d = Capsule(p, {64, palm_top}, {64, tip}, pressed ? 11.0f : 10.0f);  // index finger
  // Taking the smaller distance joins the parts into one shape, so no outline appears where they
  // overlap.
  d = std::min(d, RoundedBox(p, {74, palm_y}, {28, 25}, 11));                // palm
  d = std::min(d, Capsule(p, {82, palm_top}, {84, palm_top - 4}, 9));        // curled fingers
  d = std::min(d, Capsule(p, {95, palm_top - 2}, {96, palm_top - 7}, 8.5f));
  d = std::min(d, Capsule(p, {105, palm_top - 6}, {106, palm_top - 11}, 7.5f));
  d = std::min(d, Capsule(p, {48, 34}, {36, 58}, 9));    // thumb
  d = std::min(d, RoundedBox(p, {74, 8}, {22, 10}, 3));  // cuff
  return d;
}

using Shader = std::function<glm::vec4(glm::vec2 centre_of_pixel)>;

std::unique_ptr<Texture> Paint(int size, const Shader& shader) {
  auto texture = std::make_unique<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      texture->SetPixel(x, y, shader({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
  texture->Apply();
  return texture;
}

glm::vec4 Silhouette(float d) {
  const glm::vec4 fill{1, 1, 1, 1};
  const glm::vec4 outline{0.2f, 0.24f, 0.27f, 1};
  // The colour turns from fill to outline between 4.5 and 3.5 pixels inside the edge, leaving a
  // dark rim about 4 pixels wide. Alpha falls from 1 to 0 across the pixel centred on the edge.
  glm::vec4 c = glm::mix(fill, outline, Saturate(d + 4.5f));
  c.a = Saturate(0.5f - d);
  return c;
}

}  // namespace

TextureLibrary& TextureLibrary::Global() {
  static TextureLibrary library;
  return library;
}

bool TextureLibrary::Knows(std::string_view name) const {
  return Textures.contains(name) ||
         std::find(std::begin(kBuiltIns), std::end(kBuiltIns), name) != std::end(kBuiltIns);
}

Texture* TextureLibrary::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = Textures.find(name); it != Textures.end()) return it->second.get();
  // A name drawn every frame that names nothing costs one look-up, no allocation.
  if (Missing.contains(name)) return nullptr;
  if (std::unique_ptr<Texture> built = BuildBuiltIn(name)) {
    // Taken before the move; the map then owns the same object, so the pointer stays valid.
    Texture* texture = built.get();
    Textures.emplace(std::string(name), std::move(built));
    return texture;
  }
  Missing.emplace(name);
  Log::Warning("Textures: no texture named \"" + std::string(name) + "\"; drawn in its colour");
  return nullptr;
}

void TextureLibrary::Register(std::string name, std::unique_ptr<Texture> texture) {
  Missing.erase(name);
  // A texture already stored under this name is destroyed here. Registering a built-in's name
  // overrides the built-in, because Find reads this map first.
  Textures.insert_or_assign(std::move(name), std::move(texture));
}

std::unique_ptr<Texture> TextureLibrary::BuildBuiltIn(std::string_view name) {
  // The lambdas may capture this by reference because Paint finishes calling them before it
  // returns.
  const glm::vec4 white{1, 1, 1, 1};
  if (name == "Stripes")
    return Paint(64, [&](glm::vec2 p) {
      return (static_cast<int>(p.x) / 8) % 2 == 0 ? white : glm::vec4(0.45f, 0.45f, 0.45f, 1);
    });
  if (name == "Checker")
    return Paint(64, [&](glm::vec2 p) {
      // Pixel (10, 3) lies in cell 1 + 0 = 1, which is odd and so grey.
      const int cell = static_cast<int>(p.x) / 8 + static_cast<int>(p.y) / 8;
      return cell % 2 == 0 ? white : glm::vec4(0.7f, 0.7f, 0.7f, 1);
    });
  if (name == "Dots")
    return Paint(64, [&](glm::vec2 p) {
      // Position relative to the centre of a 16-pixel cell; the dot is solid up to radius 5.5 and
      // gone at 6.5.
      const glm::vec2 in_cell = glm::mod(p, glm::vec2(16)) - glm::vec2(8);
      const float dot = Saturate(6.5f - glm::length(in_cell));
      return glm::mix(glm::vec4(0.55f, 0.75f, 1, 1), white, dot);
    });
  if (name == "Hand" || name == "HandPressed") {
    const bool pressed = name == "HandPressed";
    return Paint(128, [pressed](glm::vec2 p) { return Silhouette(HandDistance(p, pressed)); });
  }
  if (name == "Ring")
    return Paint(128, [](glm::vec2 p) {
      // Distance to a circle of radius 56 thickened by 5 each way, so the ring spans radii 51 to
      // 61.
      const float d = std::fabs(glm::length(p - glm::vec2(64)) - 56) - 5;
      return glm::vec4(1, 1, 1, Saturate(0.5f - d));
    });
  if (name == "Disc")
    return Paint(128, [](glm::vec2 p) {
      const float d = glm::length(p - glm::vec2(64)) - 60;
      // Halving d widens the fade to two pixels, from d = -1 to d = 1.
      return glm::vec4(1, 1, 1, Saturate(0.5f - d * 0.5f));
    });
  if (name == "SoftDot")
    return Paint(32, [](glm::vec2 p) {
      const float r = glm::length(p - glm::vec2(16)) / 16;
      const float a = Saturate(1 - r);
      // The factor keeps the middle opaque while a is at least about 0.63, roughly 5.9 pixels out;
      // beyond that alpha falls to 0 at 16.
      return glm::vec4(1, 1, 1, Saturate(a * a * 2.5f));
    });
  return nullptr;
}

}  // namespace engine
