// A catalogue of subject keys: the range of keys it hands out.
#pragma once

namespace entourage {

class ISubjectKey {
 public:
  virtual ~ISubjectKey() = default;
  virtual int GetStartKey() const = 0;
  virtual int GetEndKey() const = 0;
};

}  // namespace entourage
