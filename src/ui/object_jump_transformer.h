// A hop before the flight: from its start the object jumps in an arc to a random point near it
// (inside an ellipse Radius wide and Radius x Ratio high), may rest there MidDelay seconds,
// then flies straight to EndPoint as a CObjectTransformer. The collect popups use it: the
// "+N" pops up beside the coin, then heads for the counter.
#pragma once

#include <glm/vec3.hpp>

#include "ui/object_transformer.h"

namespace entourage {

class CObjectJumpTransformer : public CObjectTransformer {
  ENGINE_TYPE(CObjectJumpTransformer)
 public:
  float JumpDurationSec = 0.5f;
  float JumpHeightMin = 150;  // layer units (screen pixels for a widget)
  float JumpHeightMax = 200;
  float Radius = 180;
  float Ratio = 0.4f;  // vertical squash of the landing area
  bool JumpFinished = false;
  glm::vec3 JumpPoint{0, 0, 0};   // where the hop lands
  glm::vec3 JumpHeight{0, 0, 0};  // the arc's height over the straight line (y only)
  float MidDelay = 0;             // seconds at JumpPoint before the flight

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void JumpStep();
};

}  // namespace entourage
