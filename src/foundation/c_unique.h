// A process-wide counter handing out ids 0, 1, 2, ... over the run.
#pragma once

namespace entourage {

class CUnique {
 public:
  int ID = 0;

  // Created on first use and kept for the rest of the run.
  static CUnique& GetInstance();

  // Returns ID, then moves it on. After INT_MAX the count wraps to INT_MIN rather than
  // overflowing; no run comes near it.
  int GetUniqueID();
};

}  // namespace entourage
