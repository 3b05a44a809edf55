// Particles on a canvas: draws the ParticleEffect on the same object as round sprites over the
// canvas, in the canvas's drawing order (after the graphics before it, under the ones after).
//
// On an overlay canvas the effect's world space is screen pixels: StartSpeed is pixels per
// second, ShapeRadius and StartSize are pixels; a World-space effect leaves its particles
// behind as the object moves (a trail), a Local one carries them along. The effect simulates
// in its own frame ticks whether or not anything is drawn (headless included), and draws its
// random numbers from a stream of its own, so trails never change the game's draws.
//
// Each particle is a square of StartSize pixels shrinking to EndSizeFactor x StartSize over its
// life, in its start colour times this graphic's colour, fading to transparent with FadeOut.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/random.h"
#include "platform/ui/graphic.h"

namespace engine {

class ParticleEffect;

class UiParticles final : public Graphic {
  ENGINE_TYPE(UiParticles)
 public:
  UiParticles() : Graphic(false) {}
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;

  std::string Sprite = "SoftDot";
  float EndSizeFactor = 0.3f;
  bool FadeOut = true;

  ParticleEffect* GetEffect() const;

  // A particle's size and alpha factor at its point in life.
  float SizeAt(float start_size, float life_left01) const;
  float AlphaAt(float life_left01) const { return FadeOut ? life_left01 : 1.0f; }

 private:
  Random Stream{0x7A11};
};

}  // namespace engine
