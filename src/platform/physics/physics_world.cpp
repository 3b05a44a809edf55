#include "platform/physics/physics_world.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace engine {
namespace {

// Normalises the direction; false for a query that can find nothing.
bool PrepareRay(glm::vec3 origin, glm::vec3 direction, float max_distance, glm::vec3& dir) {
  if (!(max_distance > 0)) return false;
  const float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  dir = direction / len;
  return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world, float cell_size) : Owner(world), Grid(cell_size) {}

PhysicsWorld::~PhysicsWorld() {
  for (Cold& c : Colds)
    if (c.Owner) {
      c.Owner->Service = nullptr;
      c.Owner->Slot = -1;
      c.Object->SetMoveWatch(0);
    }
  for (PhysicsBody* body : Bodies) body->Service = nullptr;
}

void PhysicsWorld::SetCellSize(float cell_size) {
  Grid.Reset(cell_size);
  for (size_t slot = 0; slot < Hots.size(); ++slot)
    if (Hots[slot].Flags & kLive)
      Grid.Place(static_cast<int>(slot), Hots[slot].Shape.Min, Hots[slot].Shape.Max);
}

// ---- membership --------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  if (collider.Service) return;
  int slot;
  if (!FreeSlots.empty()) {
    slot = FreeSlots.back();
    FreeSlots.pop_back();
  } else {
    slot = static_cast<int>(Hots.size());
    const size_t room = Hots.capacity();
    Hots.emplace_back();
    Colds.emplace_back();
    if (Hots.capacity() != room) ReserveBySlot();
  }
  Hot& h = Hots[slot];
  Cold& c = Colds[slot];
  h = Hot{};
  c = Cold{};
  h.Flags = kLive;
  h.Sequence = NextSequence++;
  h.Owner = &collider;
  c.Owner = &collider;
  c.Object = &collider.GetSceneObject();
  // Watch the object: its id names the first of its slots, each slot the next.
  c.NextOnObject = static_cast<int>(c.Object->GetMoveWatch()) - 1;
  c.Object->SetMoveWatch(static_cast<std::uint32_t>(slot) + 1);
  collider.Service = this;
  collider.Slot = slot;
  ++ColliderCount;
  Refresh(slot);
}

// The lists that hold at most one entry per slot get room for every slot when the slots
// grow (as colliders join, mostly while a scene loads), so removing a collider, a query that
// finds many or a frame that moves many never grows them in play; the contact lists get as
// much.
void PhysicsWorld::ReserveBySlot() {
  const size_t slots = Hots.capacity();
  Colds.reserve(slots);
  FreeSlots.reserve(slots);
  Seekers.reserve(slots);
  Candidates.reserve(slots);
  Found.reserve(slots);
  Contacts.Reserve(slots);  // about one contact per volume: a crowd touching its surroundings
  // Each watched object is listed once until the list is taken; objects destroyed while listed
  // leave their entry until then, which the spare half leaves room for.
  Owner.ReserveMovedList(slots + slots / 2);
}

void PhysicsWorld::Remove(Collider& collider) {
  const int slot = collider.Slot;
  collider.Service = nullptr;
  collider.Slot = -1;
  if (slot < 0 || static_cast<size_t>(slot) >= Colds.size() || Colds[slot].Owner != &collider)
    return;
  Cold& c = Colds[slot];
  const int head = static_cast<int>(c.Object->GetMoveWatch()) - 1;
  if (head == slot) {
    c.Object->SetMoveWatch(static_cast<std::uint32_t>(c.NextOnObject + 1));
  } else {
    for (int prev = head; prev >= 0; prev = Colds[prev].NextOnObject)
      if (Colds[prev].NextOnObject == slot) {
        Colds[prev].NextOnObject = c.NextOnObject;
        break;
      }
  }
  Grid.Remove(slot);
  Hots[slot] = Hot{};
  c.Owner = nullptr;
  c.Body = nullptr;
  UpdateSeeking(slot);
  c = Cold{};
  FreeSlots.push_back(slot);
  --ColliderCount;
}

void PhysicsWorld::Add(PhysicsBody& body) {
  if (body.Service) return;
  body.Service = this;
  Bodies.push_back(&body);
  Stale = true;  // colliders below it now belong to it
  BodiesChanged = true;
}

void PhysicsWorld::Remove(PhysicsBody& body) {
  body.Service = nullptr;
  auto it = std::find(Bodies.begin(), Bodies.end(), &body);
  if (it == Bodies.end()) return;
  Bodies.erase(it);
  // Never keep a pointer to a body that is going away, even until the next sync.
  for (size_t slot = 0; slot < Colds.size(); ++slot)
    if (Colds[slot].Body == &body) {
      Colds[slot].Body = nullptr;
      UpdateSeeking(static_cast<int>(slot));
    }
  Stale = true;
  BodiesChanged = true;
}

void PhysicsWorld::AdoptActive() {
  // Bodies first, so the colliders below them know their body when they join.
  for (PhysicsBody* body : Owner.FindObjectsOfType<PhysicsBody>())
    if (body->IsCreated() && body->IsActiveAndEnabled()) Add(*body);
  for (Collider* collider : Owner.FindObjectsOfType<Collider>())
    if (collider->IsCreated() && collider->IsActiveAndEnabled()) Add(*collider);
}

namespace {
std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
}  // namespace

void PhysicsWorld::Refresh(int slot, bool find_body) {
  Cold& c = Colds[slot];
  Hot& h = Hots[slot];
  WorldShape& shape = h.Shape;
  // The world matrix is clean after this, so the object's next move lists it again.
  (void)c.Object->GetLocalToWorld();
  shape = c.Owner->ComputeWorldShape();
  c.Fields = c.Owner->GetShapeFields();
  if (find_body) c.Body = c.Owner->GetAttachedBody();
  h.LayerBit = LayerBit(c.Object->GetLayer());
  h.Flags = static_cast<std::uint8_t>(kLive | (c.Owner->IsTrigger ? kTrigger : 0));
  UpdateSeeking(slot);
  ++ShapeRefreshes;
  Grid.Place(slot, shape.Min, shape.Max);
}

void PhysicsWorld::UpdateSeeking(int slot) {
  Hot& h = Hots[slot];
  Cold& c = Colds[slot];
  const bool seeking = c.Owner && ((h.Flags & kTrigger) || c.Body);
  h.Flags = static_cast<std::uint8_t>(seeking ? h.Flags | kSeeking : h.Flags & ~kSeeking);
  if (seeking && c.SeekIndex < 0) {
    c.SeekIndex = static_cast<int>(Seekers.size());
    Seekers.push_back(slot);
  } else if (!seeking && c.SeekIndex >= 0) {
    const int index = c.SeekIndex;
    Seekers[index] = Seekers.back();
    Colds[Seekers[index]].SeekIndex = index;
    Seekers.pop_back();
    c.SeekIndex = -1;
  }
}

void PhysicsWorld::OnWatchedLayerChanged(SceneObject& object) {
  for (int slot = static_cast<int>(object.GetMoveWatch()) - 1; slot >= 0;
       slot = Colds[slot].NextOnObject)
    if (static_cast<size_t>(slot) < Colds.size() && Colds[slot].Object == &object)
      Hots[slot].LayerBit = LayerBit(object.GetLayer());
}

void PhysicsWorld::SyncIfStale() {
  if (!Stale) return;
  Stale = false;
  // Which body a volume moves with changes when bodies come and go (every volume is looked at)
  // or when objects change parent (a changed parent lists the object and its subtree as moved).
  const bool bodies = BodiesChanged;
  const bool hierarchy = LinkedHierarchy != Owner.GetHierarchyVersion();
  BodiesChanged = false;
  LinkedHierarchy = Owner.GetHierarchyVersion();
  if (bodies) {
    for (size_t slot = 0; slot < Colds.size(); ++slot)
      if (Colds[slot].Owner) Refresh(static_cast<int>(slot), true);
    FieldsDue = false;
    Owner.TakeMovedObjects([](SceneObject&) {});
    return;
  }
  if (FieldsDue) {
    FieldsDue = false;
    // Every collider is read here: ask for the ones a few slots ahead while comparing.
    constexpr size_t kAhead = 16;
    for (size_t slot = 0; slot < Colds.size(); ++slot) {
      if (slot + kAhead < Colds.size() && Colds[slot + kAhead].Owner) {
        const char* ahead = reinterpret_cast<const char*>(Colds[slot + kAhead].Owner);
        __builtin_prefetch(ahead);                         // the type
        __builtin_prefetch(ahead + sizeof(Collider) - 1);  // the base's fields
        __builtin_prefetch(ahead + sizeof(Collider) + 8);  // the shape's own
      }
      const Cold& c = Colds[slot];
      if (c.Owner && !c.Owner->HasShapeFields(c.Fields)) Refresh(static_cast<int>(slot), hierarchy);
    }
  }
  Owner.TakeMovedObjects([&](SceneObject& object) {
    for (int slot = static_cast<int>(object.GetMoveWatch()) - 1; slot >= 0;
         slot = Colds[slot].NextOnObject)
      Refresh(slot, hierarchy);
  });
}

void PhysicsWorld::SyncTransforms() {
  Stale = true;
  FieldsDue = true;
  SyncIfStale();
}

// ---- queries -----------------------------------------------------------------------------

RaycastHit PhysicsWorld::MakeHit(int slot, glm::vec3 origin, glm::vec3 dir,
                                 const RayShapeHit& h) const {
  RaycastHit hit;
  hit.HitCollider = Colds[slot].Owner;
  hit.Object = Colds[slot].Object;
  hit.Tag = hit.Object->GetTag();
  hit.Point = origin + dir * h.Distance;
  hit.Normal = h.Normal;
  hit.Distance = h.Distance;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                float max_distance, LayerMask mask,
                                                bool include_triggers) {
  glm::vec3 dir;
  if (!PrepareRay(origin, direction, max_distance, dir)) return std::nullopt;
  SyncIfStale();
  int best = -1;
  RayShapeHit best_hit;
  Grid.ForEachAlongRay(
      origin, dir, max_distance,
      [&](int slot) {
        RayShapeHit h;
        if (!Accepts(Hots[slot], mask, include_triggers) ||
            !RaycastShape(Hots[slot].Shape, origin, dir, max_distance, h))
          return;
        if (best < 0 || h.Distance < best_hit.Distance ||
            (h.Distance == best_hit.Distance && Hots[slot].Sequence < Hots[best].Sequence)) {
          best = slot;
          best_hit = h;
        }
      },
      // Cells are walked nearest first: a hit before the end of this cell cannot be beaten.
      [&](float cell_exit) { return best >= 0 && best_hit.Distance <= cell_exit; });
  if (best < 0) return std::nullopt;
  return MakeHit(best, origin, dir, best_hit);
}

std::span<const RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                                     float max_distance, LayerMask mask,
                                                     bool include_triggers) {
  AllHits.clear();
  glm::vec3 dir;
  if (!PrepareRay(origin, direction, max_distance, dir)) return AllHits;
  SyncIfStale();
  Grid.ForEachAlongRay(
      origin, dir, max_distance,
      [&](int slot) {
        RayShapeHit h;
        if (Accepts(Hots[slot], mask, include_triggers) &&
            RaycastShape(Hots[slot].Shape, origin, dir, max_distance, h))
          AllHits.push_back(MakeHit(slot, origin, dir, h));
      },
      [](float) { return false; });
  std::sort(AllHits.begin(), AllHits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return Hots[a.HitCollider->Slot].Sequence < Hots[b.HitCollider->Slot].Sequence;
  });
  return AllHits;
}

namespace {
// The test ShapesOverlap starts with, before it looks at the shapes' kinds.
bool BoundsTouch(glm::vec3 a_min, glm::vec3 a_max, glm::vec3 b_min, glm::vec3 b_max) {
  return a_min.x <= b_max.x && b_min.x <= a_max.x && a_min.y <= b_max.y && b_min.y <= a_max.y &&
         a_min.z <= b_max.z && b_min.z <= a_max.z;
}
}  // namespace

void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                 bool include_triggers, std::vector<Collider*>& out) {
  out.clear();
  if (!(radius > 0) || !std::isfinite(radius)) return;
  SyncIfStale();
  const WorldShape probe = WorldShape::Sphere(center, radius);
  // The grid hands over the slots whose bounds touch the square around the sphere; their data
  // is asked for first and read after, so a large world's cache misses overlap.
  Candidates.clear();
  Grid.ForEachInRect({center.x - radius, center.z - radius}, {center.x + radius, center.z + radius},
                     [&](int slot) {
                       Candidates.push_back(slot);
                       __builtin_prefetch(&Hots[slot]);
                       __builtin_prefetch(reinterpret_cast<const char*>(&Hots[slot]) + 64);
                     });
  Found.clear();
  for (int slot : Candidates) {
    const Hot& h = Hots[slot];
    if (Accepts(h, mask, include_triggers) && ShapesOverlap(probe, h.Shape))
      Found.push_back({h.Sequence, slot});
  }
  std::sort(Found.begin(), Found.end(),
            [](const FoundSlot& a, const FoundSlot& b) { return a.Sequence < b.Sequence; });
  for (const FoundSlot& f : Found) out.push_back(Hots[f.Slot].Owner);
}

// ---- the fixed step ----------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(double step) {
  IntegrateBodies(static_cast<float>(step));
  // The components' physics ticks and the bodies have moved things since the last sync.
  Stale = true;
  SyncIfStale();
  FindContacts();
  Stale = true;  // contact hooks may move things too
}

void PhysicsWorld::IntegrateBodies(float step) {
  for (size_t i = 0; i < Bodies.size(); ++i) Bodies[i]->Integrate(step, Gravity);
}

void PhysicsWorld::FindContacts() {
  Contacts.BeginStep();
  // Only triggers and volumes with a body look for contacts; the order of the search does not
  // matter, the tracker orders the pairs by registration.
  for (size_t k = 0; k < Seekers.size(); ++k) {
    const int slot = Seekers[k];
    const Hot& a = Hots[slot];
    const Cold& ac = Colds[slot];
    const bool a_trigger = (a.Flags & kTrigger) != 0;
    if (!a_trigger && !ac.Body) continue;  // static solids only touch what looks for them
    const glm::vec2 min(a.Shape.Min.x, a.Shape.Min.z), max(a.Shape.Max.x, a.Shape.Max.z);
    Grid.ForEachInRect(min, max, [&](int other) {
      if (other == slot) return;
      const Hot& b = Hots[other];
      const bool b_trigger = (b.Flags & kTrigger) != 0;
      // A pair both sides look for is taken once, from the side that joined first.
      if ((b.Flags & kSeeking) && b.Sequence < a.Sequence) return;
      if (!BoundsTouch(a.Shape.Min, a.Shape.Max, b.Shape.Min, b.Shape.Max)) return;
      const Cold& bc = Colds[other];
      if (bc.Object == ac.Object) return;
      if (ac.Body && ac.Body == bc.Body) return;
      if (!ShapesOverlap(Hots[slot].Shape, Hots[other].Shape)) return;
      Contacts.Touching(*ac.Owner, a.Sequence, *bc.Owner, b.Sequence, a_trigger || b_trigger);
    });
  }
  Contacts.EndStep();
}

// ---- pointer presses ---------------------------------------------------------------------

void PhysicsWorld::SetScreenRayProvider(ColliderPress::ScreenRayProvider provider) {
  Press.SetScreenRayProvider(std::move(provider));
}

bool PhysicsWorld::ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const {
  return Press.ScreenPointToRay(screen, origin, dir);
}

void PhysicsWorld::OnBeforeFrameTicks() {
  Stale = true;
  Press.Update(*this, Owner.GetInput());
  Stale = true;  // pointer hooks may move things
}

}  // namespace engine
