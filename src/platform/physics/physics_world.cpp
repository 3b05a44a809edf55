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
  for (Entry& e : Entries)
    if (e.Owner) {
      e.Owner->Service = nullptr;
      e.Owner->Slot = -1;
    }
  for (PhysicsBody* body : Bodies) body->Service = nullptr;
}

void PhysicsWorld::SetCellSize(float cell_size) {
  Grid.Reset(cell_size);
  for (size_t slot = 0; slot < Entries.size(); ++slot)
    if (Entries[slot].Owner)
      Grid.Place(static_cast<int>(slot), Entries[slot].Shape.Min, Entries[slot].Shape.Max);
}

// ---- membership --------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  if (collider.Service) return;
  int slot;
  if (!FreeSlots.empty()) {
    slot = FreeSlots.back();
    FreeSlots.pop_back();
  } else {
    slot = static_cast<int>(Entries.size());
    Entries.emplace_back();
  }
  Entry& e = Entries[slot];
  e.Owner = &collider;
  e.Sequence = NextSequence++;
  collider.Service = this;
  collider.Slot = slot;
  ++ColliderCount;
  Refresh(slot);
}

void PhysicsWorld::Remove(Collider& collider) {
  const int slot = collider.Slot;
  collider.Service = nullptr;
  collider.Slot = -1;
  if (slot < 0 || static_cast<size_t>(slot) >= Entries.size() || Entries[slot].Owner != &collider)
    return;
  Grid.Remove(slot);
  Entries[slot] = Entry{};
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
  for (Entry& e : Entries)
    if (e.Body == &body) e.Body = nullptr;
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

void PhysicsWorld::Refresh(int slot, bool find_body) {
  Entry& e = Entries[slot];
  e.Shape = e.Owner->ComputeWorldShape();
  if (find_body) e.Body = e.Owner->GetAttachedBody();
  Grid.Place(slot, e.Shape.Min, e.Shape.Max);
}

void PhysicsWorld::SyncIfStale() {
  if (!Stale) return;
  Stale = false;
  const bool find_bodies = BodiesChanged || LinkedHierarchy != Owner.GetHierarchyVersion();
  BodiesChanged = false;
  LinkedHierarchy = Owner.GetHierarchyVersion();
  for (size_t slot = 0; slot < Entries.size(); ++slot)
    if (Entries[slot].Owner) Refresh(static_cast<int>(slot), find_bodies);
}

void PhysicsWorld::SyncTransforms() {
  Stale = true;
  SyncIfStale();
}

// ---- queries -----------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const Entry& e, LayerMask mask, bool include_triggers) const {
  return e.Owner && (include_triggers || !e.Owner->IsTrigger) &&
         mask.Contains(e.Owner->GetSceneObject().GetLayer());
}

RaycastHit PhysicsWorld::MakeHit(const Entry& e, glm::vec3 origin, glm::vec3 dir,
                                 const RayShapeHit& h) const {
  RaycastHit hit;
  hit.HitCollider = e.Owner;
  hit.Object = &e.Owner->GetSceneObject();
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
  const Entry* best = nullptr;
  RayShapeHit best_hit;
  Grid.ForEachAlongRay(
      origin, dir, max_distance,
      [&](int slot) {
        const Entry& e = Entries[slot];
        RayShapeHit h;
        if (!Accepts(e, mask, include_triggers) ||
            !RaycastShape(e.Shape, origin, dir, max_distance, h))
          return;
        if (!best || h.Distance < best_hit.Distance ||
            (h.Distance == best_hit.Distance && e.Sequence < best->Sequence)) {
          best = &e;
          best_hit = h;
        }
      },
      // Cells are walked nearest first: a hit before the end of this cell cannot be beaten.
      [&](float cell_exit) { return best && best_hit.Distance <= cell_exit; });
  if (!best) return std::nullopt;
  return MakeHit(*best, origin, dir, best_hit);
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
        const Entry& e = Entries[slot];
        RayShapeHit h;
        if (Accepts(e, mask, include_triggers) &&
            RaycastShape(e.Shape, origin, dir, max_distance, h))
          AllHits.push_back(MakeHit(e, origin, dir, h));
      },
      [](float) { return false; });
  std::sort(AllHits.begin(), AllHits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return Entries[a.HitCollider->Slot].Sequence < Entries[b.HitCollider->Slot].Sequence;
  });
  return AllHits;
}

void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                 bool include_triggers, std::vector<Collider*>& out) {
  out.clear();
  if (!(radius > 0) || !std::isfinite(radius)) return;
  SyncIfStale();
  const WorldShape probe = WorldShape::Sphere(center, radius);
  Found.clear();
  Grid.ForEachInRect({center.x - radius, center.z - radius}, {center.x + radius, center.z + radius},
                     [&](int slot) {
                       const Entry& e = Entries[slot];
                       if (Accepts(e, mask, include_triggers) && ShapesOverlap(probe, e.Shape))
                         Found.push_back(slot);
                     });
  std::sort(Found.begin(), Found.end(),
            [&](int a, int b) { return Entries[a].Sequence < Entries[b].Sequence; });
  for (int slot : Found) out.push_back(Entries[slot].Owner);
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
  for (size_t slot = 0; slot < Entries.size(); ++slot) {
    const Entry& a = Entries[slot];
    if (!a.Owner) continue;
    const bool a_trigger = a.Owner->IsTrigger;
    if (!a_trigger && !a.Body) continue;  // static solids only touch what looks for them
    const glm::vec2 min(a.Shape.Min.x, a.Shape.Min.z), max(a.Shape.Max.x, a.Shape.Max.z);
    Grid.ForEachInRect(min, max, [&](int other) {
      if (static_cast<size_t>(other) == slot) return;
      const Entry& b = Entries[other];
      const bool b_trigger = b.Owner->IsTrigger;
      // A pair both sides look for is taken once, from the side that joined first.
      if ((b_trigger || b.Body) && b.Sequence < a.Sequence) return;
      if (&b.Owner->GetSceneObject() == &a.Owner->GetSceneObject()) return;
      if (a.Body && a.Body == b.Body) return;
      if (!ShapesOverlap(a.Shape, b.Shape)) return;
      Contacts.Touching(*a.Owner, a.Sequence, *b.Owner, b.Sequence, a_trigger || b_trigger);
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
