// The platform's in-app store-rating request. The store decides on its own whether a prompt
// appears and tells the game nothing back; on a desktop the request is logged and counted.
#pragma once

#include <cstddef>

namespace engine {

class StoreRating {
 public:
  static StoreRating& Global();
  void RequestReview();
  size_t GetRequestCount() const { return Requests; }
  void Clear() { Requests = 0; }

 private:
  size_t Requests = 0;
};

}  // namespace engine
