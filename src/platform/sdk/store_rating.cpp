/*
 * Counts rating requests on one shared object and logs each at debug level.
 */
#include "platform/sdk/store_rating.h"

#include "platform/engine/log.h"

namespace engine {

StoreRating& StoreRating::Global() {
  static StoreRating rating;
  return rating;
}

void StoreRating::RequestReview() {
  ++Requests;
  Log::Debug("store rating requested");
}

}  // namespace engine
