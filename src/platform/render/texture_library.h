// Named textures for materials and canvas images: the ones the game registers at run time and
// a set of built-in pictures drawn in code on first use (no image files ship with the game):
//   "Stripes"      white and grey vertical stripes, 8 pixels each, 64 x 64
//   "Checker"      white and light grey squares, 8 pixels each, 64 x 64
//   "Dots"         white dots on light blue, 64 x 64
//   "Hand"         a pointing hand, index finger up, open (released), 128 x 128
//   "HandPressed"  the same hand pressing: the finger bent towards the screen, 128 x 128
//   "Ring"         a white ring outline on transparent, 128 x 128
//   "Disc"         a filled white disc with a soft edge, 128 x 128
//   "SoftDot"      a round particle, opaque in the middle and fading out, 32 x 32
// Built-ins are white or light so a material or image colour tints them. Pixels are the same
// on every machine (integer and float maths only, no randomness).
//
// Find answers null for an unknown name (logged once per name); callers draw a flat colour then.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/texture.h"

namespace engine {

class TextureLibrary {
 public:
  // The process's library (textures are shared by every world of the run).
  static TextureLibrary& Global();

  Texture* Find(std::string_view name);
  // Adds or replaces a texture under `name`; textures found before under that name go null.
  void Register(std::string name, std::unique_ptr<Texture> texture);
  // Whether `name` is registered or a built-in, without building it or logging.
  bool Knows(std::string_view name) const;

  static std::unique_ptr<Texture> BuildBuiltIn(std::string_view name);

 private:
  std::map<std::string, std::unique_ptr<Texture>, std::less<>> Textures;
  std::set<std::string, std::less<>> Missing;
};

}  // namespace engine
