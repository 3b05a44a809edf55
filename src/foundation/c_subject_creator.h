// Builds the observer bus at start-up. It sits on an object of the start-up scene that is
// created before anything subscribes, and survives every later scene load.
#pragma once

#include "platform/engine/component.h"

namespace entourage {

class CSubjectCreator : public engine::Component {
  ENGINE_TYPE(CSubjectCreator)
 public:
  // Twice CSubjectKeys::MaxSubjectCount: room for catalogues beyond the game's own.
  static constexpr int CreatedSubjectCount = 256;

  // Zeroes the game clock's start-up reference, empties the bus, creates subjects
  // 1..CreatedSubjectCount and keeps this object across scene loads.
  void OnCreate() override;

 private:
  void KeepAcrossLoads();
};

}  // namespace entourage
