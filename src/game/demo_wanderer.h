// The start-up content's idle motion: a marker that strolls to random points around where
// it started. It makes the seed visible in a headless run's digest until levels take over.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CDemoWanderer : public engine::Component {
  ENGINE_TYPE(CDemoWanderer)
 public:
  float Radius = 3;
  float Speed = 2;

  void Describe(engine::Fields& f) override {
    f("Radius", Radius);
    f("Speed", Speed);
  }
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  void PickTarget();
  glm::vec3 Home{0, 0, 0};
  glm::vec3 Target{0, 0, 0};
};

}  // namespace entourage
