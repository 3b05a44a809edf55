/*
 * Sorts objects along a track into equal sections of its parameter, so that a search ahead or
 * behind visits a few sections instead of every object. Init builds the sections and LoadObjects
 * fills them with the tagged objects of the world. AddEntry gives an object a CSplineObject
 * component and files that by position; lookup and removal work out the section again from the
 * position. Scans gather matches by key in the shared Result.
 */
#include "motion/spline_object_map.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "motion/spline_helper.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

bool CSplineMapEntry::AddObject(CSplineObject& o) {
  if (Contains(o)) return false;
  Objects.emplace_back(&o);
  IsOccupied = true;
  return true;
}

bool CSplineMapEntry::Contains(const CSplineObject& o) const {
  return std::any_of(Objects.begin(), Objects.end(),
                     [&](const engine::Ref<CSplineObject>& r) { return r.Get() == &o; });
}

bool CSplineMapEntry::RemoveObject(CSplineObject& o) {
  const auto it = std::find_if(Objects.begin(), Objects.end(),
                               [&](const engine::Ref<CSplineObject>& r) { return r.Get() == &o; });
  const bool found = it != Objects.end();
  // The reference leaves the list before the component is destroyed. The component is destroyed
  // even when this section did not hold it; the return value tells only whether it did.
  if (found) Objects.erase(it);
  IsOccupied = !Objects.empty();
  o.GetWorld().Destroy(&o);
  return found;
}

void CSplineMapEntry::Filter(int key, CSplineScanResult& result) const {
  // A reference whose object is gone is skipped but stays in the list.
  for (const engine::Ref<CSplineObject>& o : Objects) {
    if (!o) {
      // An object destroyed without leaving the map.
      engine::Log::Warning("Fİlter error ");
      continue;
    }
    if (o->Key == key) result[key].push_back(o.Get());
  }
}

void CSplineObjectMap::Describe(engine::Fields& f) {
  f("Filters", Filters);
  f("FiltersTag", FiltersTag);
  f("Spline", Spline);
  f("ForwardDivisionCount", ForwardDivisionCount);
  f.Check("ForwardDivisionCount", [this] {
    return ForwardDivisionCount > 0 ? std::string() : "the map needs at least one section";
  });
  f.Check("FiltersTag", [this] {
    return FiltersTag.size() == Filters.size() ? std::string()
                                               : "needs one tag for each key of Filters";
  });
}

void CSplineObjectMap::OnFirstFrame() {
  // Init must come first, since no object can be placed while Entries is empty. The track must be
  // initialised by now too, or LoadObjects files nothing.
  Init();
  LoadObjects();
}

void CSplineObjectMap::Init() {
  AllObjects.clear();
  FilterTagDict.clear();
  for (size_t i = 0; i < FiltersTag.size() && i < Filters.size(); ++i)
    FilterTagDict.emplace(FiltersTag[i], Filters[i]);
  if (ForwardDivisionCount <= 0) {
    engine::Log::Warning("CSplineObjectMap on \"" + GetSceneObject().GetPath() +
                         "\": field \"ForwardDivisionCount\" = " +
                         std::to_string(ForwardDivisionCount) + ": not above zero; using 1");
    ForwardDivisionCount = 1;
  }
  // Sections are equal in TF: a count of 20 makes each 0.05 wide.
  ForwardDivisionStepSizeInTf = 1.0f / static_cast<float>(ForwardDivisionCount);
  Entries.assign(static_cast<size_t>(ForwardDivisionCount), CSplineMapEntry());
  for (int k = 0; k < ForwardDivisionCount; ++k) Entries[static_cast<size_t>(k)].Ind = {k, 0};
}

void CSplineObjectMap::LoadObjects() {
  // Filters and FiltersTag are read in pairs by index; entries beyond the shorter list are
  // ignored.
  for (size_t i = 0; i < Filters.size() && i < FiltersTag.size(); ++i)
    for (engine::SceneObject* o : GetWorld().FindObjectsWithTag(FiltersTag[i]))
      AddEntry(Filters[i], *o);
}

std::optional<CSplineMapInd> CSplineObjectMap::PositionToInd(glm::vec3 pos) const {
  if (!Spline || !Spline->IsInitialized() || Entries.empty()) return std::nullopt;
  const float tf = Spline->GetNearestPointTF(pos);
  // An object more than 10 units from its nearest track point does not belong to the map.
  if (tf < 0 || glm::length(Spline->GetPositionFast(tf) - pos) > 10) return std::nullopt;
  return TfToInd(tf);
}

// With 10 sections, tf 0.42 gives 4.2 and so section 4; tf 1.0 gives 10, which the clamp brings
// back to 9, the last one. A tf that is not finite is replaced before the cast, whose result would
// otherwise be undefined.
CSplineMapInd CSplineObjectMap::TfToInd(float tf) const {
  const int last = std::max(0, static_cast<int>(Entries.size()) - 1);
  const float section = std::isfinite(tf) ? tf / ForwardDivisionStepSizeInTf : 0.0f;
  return {std::clamp(static_cast<int>(section), 0, last), 0};
}

bool CSplineObjectMap::AddEntry(int key, engine::SceneObject& obj) {
  const std::optional<CSplineMapInd> ind = PositionToInd(obj.GetPosition());
  // Tested before the component is added, so an object off the map is left unchanged.
  if (!ind) return false;
  auto* o = obj.AddComponent<CSplineObject>();
  o->Key = key;
  o->Object = &obj;
  if (!Entries[static_cast<size_t>(ind->Forward)].AddObject(*o)) return false;
  AllObjects.emplace_back(o);
  return true;
}

bool CSplineObjectMap::AddEntry(const std::string& tag, engine::SceneObject& obj) {
  const int key = TagToKey(tag);
  // A negative key means an unknown tag, so keys reached through a tag must be zero or above.
  return key >= 0 && AddEntry(key, obj);
}

int CSplineObjectMap::TagToKey(const std::string& tag) const {
  for (size_t i = 0; i < FiltersTag.size() && i < Filters.size(); ++i)
    if (FiltersTag[i] == tag) return Filters[i];
  return -1;
}

// Searches only the section of the object's present position, so one that has moved into another
// section since it was filed counts as absent.
bool CSplineObjectMap::IsExist(const CSplineObject* o) const {
  if (!o || !o->Object) return false;
  const std::optional<CSplineMapInd> ind = PositionToInd(o->Object->GetPosition());
  return ind && Entries[static_cast<size_t>(ind->Forward)].Contains(*o);
}

bool CSplineObjectMap::Contains(const engine::SceneObject& obj) const {
  // An object without the component yields a null pointer, which IsExist answers with false.
  return IsExist(obj.GetComponent<CSplineObject>());
}

bool CSplineObjectMap::RemoveEntry(CSplineObject* o) {
  if (!o || !o->Object) return false;
  const std::optional<CSplineMapInd> ind = PositionToInd(o->Object->GetPosition());
  if (!ind) return false;
  const bool removed = Entries[static_cast<size_t>(ind->Forward)].RemoveObject(*o);
  // Sweeps out references to objects already gone along with o.
  std::erase_if(AllObjects,
                [&](const engine::Ref<CSplineObject>& r) { return !r || r.Get() == o; });
  return removed;
}

bool CSplineObjectMap::RemoveEntry(engine::SceneObject& obj) {
  return RemoveEntry(obj.GetComponent<CSplineObject>());
}

float CSplineObjectMap::DeltaDistanceToDeltaTf(float tf_around, float distance) const {
  if (!Spline) return 0;
  // Measured from tf_around because equal steps in TF need not cover equal distances.
  return Spline->DistanceToTF(Spline->TFToDistance(tf_around) + distance) - tf_around;
}

float CSplineObjectMap::DeltaTfToDeltaDistance(float tf_around, float delta_tf) const {
  if (!Spline) return 0;
  return Spline->TFToDistance(tf_around + delta_tf) - Spline->TFToDistance(tf_around);
}

const CSplineScanResult& CSplineObjectMap::ScanForward(float tf, float distance_meter,
                                                       std::span<const int> item_ids) {
  // An end of -1 asks for an empty scan, which still clears the matches of the previous one.
  if (!Spline) return Scan(0, -1, item_ids);
  // Whole sections are searched, so matches can lie a little before tf or beyond the distance; a
  // caller that needs exact limits must check each one.
  return Scan(TfToInd(tf).Forward,
              TfToInd(CSplineHelper::GetTfFrom(*Spline, tf, distance_meter)).Forward, item_ids);
}

const CSplineScanResult& CSplineObjectMap::ScanBackward(float tf, float distance_meter,
                                                        std::span<const int> item_ids) {
  if (!Spline) return Scan(0, -1, item_ids);
  // The far end comes first, so a backward scan also lists its sections in track order.
  return Scan(TfToInd(CSplineHelper::GetTfFrom(*Spline, tf, -distance_meter)).Forward,
              TfToInd(tf).Forward, item_ids);
}

const CSplineScanResult& CSplineObjectMap::Scan(int from, int to, std::span<const int> item_ids) {
  // Keys stay in Result with empty lists. The returned reference is to this shared member, so the
  // next scan overwrites what a caller still holds.
  for (auto& [key, list] : Result) list.clear();
  Scanned.clear();
  const int count = static_cast<int>(Entries.size());
  if (to < 0 || count == 0) return Result;
  // From `from` up to `to` inclusive, past the last section to section 0 when `to` lies before.
  for (int k = from;; k = (k + 1) % count) {
    Scanned.push_back(k);
    // An id given twice in item_ids adds its matches twice.
    for (int id : item_ids) Entries[static_cast<size_t>(k)].Filter(id, Result);
    // With 10 sections, from 8 to 1 visits 8, 9, 0 and 1. The count test ends the walk after one
    // lap even if `to` is never met.
    if (k == to || static_cast<int>(Scanned.size()) >= count) break;
  }
  return Result;
}

}  // namespace entourage
