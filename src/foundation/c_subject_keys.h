// The base of the key catalogues: keys 1..MaxSubjectCount.
#pragma once

#include "foundation/i_subject_key.h"

namespace entourage {

class CSubjectKeys : public ISubjectKey {
 public:
  static constexpr int MaxSubjectCount = 128;

  int GetStartKey() const override { return 1; }
  int GetEndKey() const override { return MaxSubjectCount; }
};

}  // namespace entourage
