// The physics service: start here. It knows every active collider and body of the world and
// answers raycasts and sphere overlaps through a uniform grid over the ground plane, so a query
// costs what is near it, not what is in the scene. At each fixed step (frame step 2) it
// integrates the bodies, then raises trigger and collision contacts; before the frame ticks it
// turns pointer presses on colliders into pointer hooks (see collider_press.h).
//
// Contacts: a trigger touching any other active volume raises OnTriggerEnter / Stay / Exit on
// every component of both objects, bodies or not: two static volumes count, which is how the
// player's body-less volume reaches a gate. Two solid volumes raise OnCollision... when at least
// one has a body. Volumes on the same object or the same body never touch each other.
//
// Transforms: volumes are brought up to date with their objects once per frame phase (each
// physics step, before and after the frame ticks, after the late ticks, at the end of the frame),
// at the first query of the phase. Only volumes whose object (or an ancestor) moved since are
// computed again: the service watches the objects of its volumes (SceneObject::SetMoveWatch)
// and takes the world's moved list. A change of layer is seen at once; a change of a collider's
// fields (trigger flag, centre, shape) at the first sync of the next frame, when every volume's
// fields are compared. Code that moves an object and queries again in the same phase calls
// SyncTransforms() first.
//
// Queries: a zero, negative or non-number radius or distance, or a zero direction, finds nothing.
// Overlaps list volumes in the order they joined the service (activation order); hits at equal
// distance come in that order too.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/broad_grid.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_press.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/world_shape.h"

namespace engine {

class Collider;
class PhysicsBody;

struct RaycastHit {
  Collider* HitCollider = nullptr;
  SceneObject* Object = nullptr;  // the collider's scene object
  std::string_view Tag;           // the object's tag; valid until the tag changes
  glm::vec3 Point{0, 0, 0};
  glm::vec3 Normal{0, 0, 0};  // the surface normal at the point, unit length
  float Distance = 0;         // from the ray's origin to the point
};

class PhysicsWorld final : public WorldService {
 public:
  static constexpr float kDefaultCellSize = 4.0f;
  static constexpr float kNoLimit = INFINITY;

  explicit PhysicsWorld(World& world, float cell_size = kDefaultCellSize);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec3 GetGravity() const { return Gravity; }
  void SetGravity(glm::vec3 gravity) { Gravity = gravity; }
  float GetCellSize() const { return Grid.GetCellSize(); }
  void SetCellSize(float cell_size);  // rebuilds the grid

  // The nearest volume the ray hits within `max_distance`.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                    float max_distance = kNoLimit,
                                    LayerMask mask = LayerMask::All(),
                                    bool include_triggers = true);
  // Every volume the ray hits, nearest first. The span points into a buffer this service reuses:
  // it is valid until the next RaycastAll, and its colliders only for the current frame.
  std::span<const RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                         float max_distance = kNoLimit,
                                         LayerMask mask = LayerMask::All(),
                                         bool include_triggers = true);
  // Fills `out` (cleared first) with every volume that touches the sphere, in activation order.
  void OverlapSphere(glm::vec3 center, float radius, LayerMask mask, bool include_triggers,
                     std::vector<Collider*>& out);
  // Brings every volume up to date with its object's transform now.
  void SyncTransforms();
  // Takes in the colliders and bodies already active in the world (InstallPhysics does this).
  void AdoptActive();

  // The front end (or the app) gives the main camera's ray through a screen point.
  void SetScreenRayProvider(ColliderPress::ScreenRayProvider provider);
  bool ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const;
  ColliderPress& GetPress() { return Press; }

  size_t GetColliderCount() const { return static_cast<size_t>(ColliderCount); }
  size_t GetContactCount() const { return Contacts.GetContactCount(); }
  // Figures: volumes computed again since the service was made, and the grid.
  std::uint64_t GetShapeRefreshCount() const { return ShapeRefreshes; }
  const BroadGrid& GetGrid() const { return Grid; }

  void OnPhysicsStep(double step) override;
  void OnBeforeFrameTicks() override;
  void OnAfterFrameTicks() override { Stale = true; }
  void OnAfterLateTicks() override { Stale = true; }
  void OnEndFrame() override {
    Stale = true;
    FieldsDue = true;
  }
  void OnWatchedLayerChanged(SceneObject& object) override;

 private:
  friend class Collider;
  friend class PhysicsBody;
  enum : std::uint8_t { kLive = 1, kTrigger = 2, kSeeking = 4 };
  // What a query reads of every candidate, packed by slot in two cache lines: the volume,
  // layer, flags, order and collider.
  struct alignas(64) Hot {
    WorldShape Shape;
    Collider* Owner = nullptr;   // what a query reports
    std::uint64_t Sequence = 0;  // activation order
    std::uint32_t LayerBit = 0;  // 1 << the object's layer
    std::uint8_t Flags = 0;      // kLive: a collider holds the slot
  };
  // The rest of a slot, read for the few candidates that pass.
  struct Cold {
    Collider* Owner = nullptr;  // null: a free slot
    SceneObject* Object = nullptr;
    PhysicsBody* Body = nullptr;
    Collider::ShapeFields Fields;  // as the shape was last computed from
    int NextOnObject = -1;         // the next slot on the same object
    int SeekIndex = -1;            // place in Seekers
  };
  struct FoundSlot {
    std::uint64_t Sequence;
    int Slot;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(PhysicsBody& body);
  void Remove(PhysicsBody& body);

  void ReserveBySlot();
  void Refresh(int slot, bool find_body = true);
  void UpdateSeeking(int slot);
  void SyncIfStale();
  bool Accepts(const Hot& h, LayerMask mask, bool include_triggers) const {
    return (h.Flags & kLive) && (include_triggers || !(h.Flags & kTrigger)) &&
           (mask.GetBits() & h.LayerBit) != 0;
  }
  RaycastHit MakeHit(int slot, glm::vec3 origin, glm::vec3 dir, const RayShapeHit& h) const;
  void IntegrateBodies(float step);
  void FindContacts();

  World& Owner;
  glm::vec3 Gravity{0, -9.81f, 0};
  BroadGrid Grid;
  // By slot, split by how often they are read.
  std::vector<Hot> Hots;
  std::vector<Cold> Colds;
  std::vector<int> Seekers;  // slots of triggers and of volumes with a body: they look for contacts
  std::vector<int> FreeSlots;
  int ColliderCount = 0;
  std::uint64_t NextSequence = 1;
  std::vector<PhysicsBody*> Bodies;  // activation order
  bool Stale = true;
  bool FieldsDue = true;  // the next sync compares every volume's fields
  std::uint64_t ShapeRefreshes = 0;
  // Which body each collider moves with changes only when bodies come and go or objects
  // change parent; a sync looks it up again only then.
  bool BodiesChanged = true;
  std::uint64_t LinkedHierarchy = 0;
  ContactTracker Contacts;
  ColliderPress Press;
  // Reused by queries so steady-state frames do not allocate.
  std::vector<FoundSlot> Found;
  std::vector<int> Candidates;
  std::vector<RaycastHit> AllHits;
};

}  // namespace engine
