// The finish of a level: a trigger volume that tells the level manager the player crossed it.
// It raises OnFinishLinePassed at every entry of a "Player" volume; the level manager's finish
// reaction is the one that acts only once. It also remembers that it was passed, so the
// level's countdown can stop there.
#pragma once

#include "app/callback_list.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Collider;
}

namespace entourage {

class CFinishLine : public engine::Component {
  ENGINE_TYPE(CFinishLine)
 public:
  // The finish that started last; none once its scene is gone.
  static inline engine::Ref<CFinishLine> Instance;

  CCallbackList OnFinishLinePassed;

  // Registered at creation, not at the first frame, so the level pieces that start in the same
  // frame find it whatever their first-frame order.
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // `owner` drops the callback once it is destroyed.
  int SubscribeOnFinishLinePassed(CCallbackList::Callback callback,
                                  engine::Object* owner = nullptr) {
    return OnFinishLinePassed.Add(std::move(callback), owner);
  }
  void UnsubscribeOnFinishLinePassed(int id) { OnFinishLinePassed.Remove(id); }

  bool WasPassed() const { return Passed; }

 private:
  bool Passed = false;
};

}  // namespace entourage
