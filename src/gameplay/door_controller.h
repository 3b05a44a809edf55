// A gate that opens for a crowd. It opens once the player has touched it and the level has at
// least OpenLimit followers, in either order: a player who touched it too early keeps the
// touch, and the gate opens the moment the count is reached, wherever the player is. It shows
// "followers/needed" and, while enough followers are there but the player has not come yet,
// points the player's arrow at itself. Once open it stays open; only the arrow hides when the
// count falls again.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine

namespace entourage {

class CDoorController : public engine::Component {
  ENGINE_TYPE(CDoorController)
 public:
  // The gate that started last; the spawner gives it the player's arrow. None once its
  // scene is gone.
  static inline engine::Ref<CDoorController> Instance;

  // Design-time fields, in order.
  int OpenLimit = 5;
  engine::Ref<engine::SceneObject> LeftWing;
  engine::Ref<engine::SceneObject> RightWing;
  engine::Ref<engine::SceneObject> Wall;
  engine::Ref<engine::Text> CountTex;
  engine::Ref<engine::SceneObject> Arrow;
  bool HasTriggered = false;  // the player has touched the gate; never cleared

  void Describe(engine::Fields& f) override;
  // Registered at creation, not at the first frame: the spawner looks for it in its own first
  // frame, which comes in the same frame as the gate's.
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnFrameTick() override;

  void SetArrow(engine::SceneObject* arrow) { Arrow = arrow; }
  bool IsOpen() const { return Opened; }

 private:
  void Open();

  bool Opened = false;
};

}  // namespace entourage
