// A keyframed curve: Hermite segments between keys, each key with its own in and out slope,
// and what the curve does before its first key and after its last (hold, repeat, or run back
// and forth). Content writes it as a record:
//   {"Keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...],
//    "PreWrapMode": "Once", "PostWrapMode": "Loop"}
// A curve with no keys, keys out of time order or a key that is not a number is reported when
// the content loads (file, object, field); such a curve still evaluates without failing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/enum_info.h"

namespace engine {

class Fields;

// Once holds the end value, Loop repeats the keyed span, PingPong runs it back and forth.
ENGINE_ENUM(EWrapMode, Once, Loop, PingPong)

struct Keyframe {
  static constexpr std::string_view kTypeName = "Keyframe";
  float Time = 0;
  float Value = 0;
  float InTangent = 0;   // slope arriving at the key
  float OutTangent = 0;  // slope leaving the key
  void Describe(Fields& f);
};

class AnimationCurve {
 public:
  static constexpr std::string_view kTypeName = "AnimationCurve";

  // The default curve rises from (0,0) to (1,1) with flat ends: 3t^2 - 2t^3.
  AnimationCurve();
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve EaseInOut(float time0, float value0, float time1, float value1);
  static AnimationCurve Linear(float time0, float value0, float time1, float value1);
  static AnimationCurve Constant(float time0, float time1, float value);

  float Evaluate(float t) const;

  const std::vector<Keyframe>& Keys() const { return KeyList; }
  void SetKeys(std::vector<Keyframe> keys) { KeyList = std::move(keys); }
  void AddKey(const Keyframe& key);  // inserted in time order
  size_t Length() const { return KeyList.size(); }
  float StartTime() const;
  float EndTime() const;

  EWrapMode PreWrapMode = EWrapMode::Once;
  EWrapMode PostWrapMode = EWrapMode::Once;

  // Empty when the keys are usable, else what is wrong with them.
  std::string Validate() const;
  void Describe(Fields& f);

 private:
  std::vector<Keyframe> KeyList;
};

}  // namespace engine
