/*
 * A function-local static holds the shared counter; a request takes its value and then advances
 * it.
 */
#include "foundation/c_unique.h"

#include <limits>

namespace entourage {

CUnique& CUnique::GetInstance() {
  static CUnique Singleton;
  return Singleton;
}

int CUnique::GetUniqueID() {
  const int id = ID;
  ID = ID == std::numeric_limits<int>::max() ? std::numeric_limits<int>::min() : ID + 1;
  return id;
}

}  // namespace entourage
