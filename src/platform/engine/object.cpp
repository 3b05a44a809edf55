#include "platform/engine/object.h"

namespace engine {

ObjectId NextObjectId() {
  static ObjectId next = 1;
  return next++;
}

Object::Object() : Id(NextObjectId()), AnchorPtr(new detail::Anchor{this, 1}) {}

Object::~Object() {
  AnchorPtr->Target = nullptr;
  detail::Release(AnchorPtr);
}

}  // namespace engine
