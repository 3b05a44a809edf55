// Sorts a track level's objects into sections along the track, so a runner can ask for the
// objects of some kinds just ahead of it or just behind. Each mapped object carries a
// CSplineObject with its filter key; it is found by its current position, so an object that
// has moved to another section can only be tested or removed from there. The map is filled
// on its first frame from the tags it filters (active objects only), and by AddEntry later.
// A scan returns lists that are valid until the next scan (their storage is reused) and
// pointers valid for the current frame.
#pragma once

#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/spline/closed_spline.h"

namespace entourage {

class CSplineObject : public engine::Component {
  ENGINE_TYPE(CSplineObject)
 public:
  int Key = 0;
  engine::Ref<engine::SceneObject> Object;
  void Describe(engine::Fields& f) override {
    f("Key", Key);
    f("Object", Object);
  }
};

struct CSplineMapInd {
  int Forward = 0;
  int Right = 0;
  bool operator==(const CSplineMapInd&) const = default;
};

using CSplineScanResult = std::map<int, std::vector<CSplineObject*>>;

class CSplineMapEntry {
 public:
  bool IsOccupied = false;
  CSplineMapInd Ind;
  std::vector<engine::Ref<CSplineObject>> Objects;  // a set, in insertion order

  bool AddObject(CSplineObject& o);
  bool Contains(const CSplineObject& o) const;
  // Takes `o` out of the set and destroys that component, whether or not it was in the set.
  bool RemoveObject(CSplineObject& o);
  void Filter(int key, CSplineScanResult& result) const;
};

class CSplineObjectMap : public engine::Component {
  ENGINE_TYPE(CSplineObjectMap)
 public:
  std::vector<int> Filters;
  std::vector<std::string> FiltersTag;
  engine::Ref<engine::ClosedSpline> Spline;
  int ForwardDivisionCount = 10;
  std::vector<engine::Ref<CSplineObject>> AllObjects;
  float ForwardDivisionStepSizeInTf = 0.1f;
  std::vector<CSplineMapEntry> Entries;
  std::unordered_map<std::string, int> FilterTagDict;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;

  void Init();
  void LoadObjects();
  bool AddEntry(int key, engine::SceneObject& obj);
  bool AddEntry(const std::string& tag, engine::SceneObject& obj);
  int TagToKey(const std::string& tag) const;
  bool RemoveEntry(CSplineObject* o);
  bool RemoveEntry(engine::SceneObject& obj);
  bool IsExist(const CSplineObject* o) const;
  bool Contains(const CSplineObject* o) const { return IsExist(o); }
  bool Contains(const engine::SceneObject& obj) const;
  std::optional<CSplineMapInd> PositionToInd(glm::vec3 pos) const;
  // A TF of 1 (the end, which is the start) falls in the last section.
  CSplineMapInd TfToInd(float tf) const;
  float DeltaDistanceToDeltaTf(float tf_around, float distance) const;
  float DeltaTfToDeltaDistance(float tf_around, float delta_tf) const;
  const CSplineScanResult& ScanForward(float tf, float distance_meter,
                                       std::span<const int> item_ids);
  const CSplineScanResult& ScanBackward(float tf, float distance_meter,
                                        std::span<const int> item_ids);
  // The sections the last scan visited, in order.
  std::span<const int> GetLastScannedSections() const { return Scanned; }

 private:
  const CSplineScanResult& Scan(int from, int to, std::span<const int> item_ids);
  CSplineScanResult Result;
  std::vector<int> Scanned;
};

}  // namespace entourage
