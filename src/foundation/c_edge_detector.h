// Reports the moment a boolean stream changes: each check stores its input and answers
// whether the stored value went from false to true (rising) or from true to false (falling).
#pragma once

namespace entourage {

class CEdgeDetector {
 public:
  bool Value = false;  // the previous input

  bool Check(bool val) { return CheckRisingEdge(val); }
  bool CheckRisingEdge(bool val) {
    const bool edge = !Value && val;
    Value = val;
    return edge;
  }
  bool CheckFallingEdge(bool val) {
    const bool edge = Value && !val;
    Value = val;
    return edge;
  }
  void Reset() { Value = false; }
};

}  // namespace entourage
