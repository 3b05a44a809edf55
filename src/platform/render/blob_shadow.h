// A soft round shadow on the floor under a character or a prop: the window draws a dark,
// see-through disc there, fading to nothing at its rim. It also marks the object as one body
// for the painter, which fades the whole body where it would come between the camera and what
// the camera follows. Only a look: nothing in the simulation reads it, and headless runs
// ignore it.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {

class BlobShadow final : public Component {
  ENGINE_TYPE(BlobShadow)
 public:
  float Radius = 0.6f;        // world units
  float Opacity = 0.35f;      // at the centre
  glm::vec3 Offset{0, 0, 0};  // world axes and units, from the object to the floor beneath it

  void Describe(Fields& f) override {
    f("Radius", Radius);
    f("Opacity", Opacity);
    f("Offset", Offset);
  }
};

}  // namespace engine
