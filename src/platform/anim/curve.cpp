/*
 * Evaluates a curve through keyed values, using a cubic between neighbouring keys that follows
 * their tangents. Evaluate first brings a time outside the keys back into range by the wrap mode
 * of that side, then finds the surrounding pair by binary search and blends it. The search needs
 * keys in time order: AddKey preserves that order, the constructor takes its list as given, and
 * Validate reports a list that breaks it.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/fields.h"

namespace engine {

void Keyframe::Describe(Fields& f) {
  f("time", Time);
  f("value", Value);
  f("inTangent", InTangent);
  f("outTangent", OutTangent);
}

AnimationCurve::AnimationCurve() : KeyList{{0, 0, 0, 0}, {1, 1, 0, 0}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : KeyList(std::move(keys)) {}

AnimationCurve AnimationCurve::EaseInOut(float time0, float value0, float time1, float value1) {
  return AnimationCurve({{time0, value0, 0, 0}, {time1, value1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
  // With both tangents facing the segment equal to its slope, the cubic reduces to a straight
  // line. From (0, 2) to (4, 10) the slope is 2, and time 1 gives 4. Equal times would divide by
  // zero, so the slope is 0 then.
  float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0.0f;
  return AnimationCurve({{time0, value0, 0, slope}, {time1, value1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float time0, float time1, float value) {
  return AnimationCurve({{time0, value, 0, 0}, {time1, value, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound places the new key after existing ones of the same time, so two keys added at one
  // time form a jump in the order they were added.
  auto at = std::upper_bound(KeyList.begin(), KeyList.end(), key.Time,
                             [](float t, const Keyframe& k) { return t < k.Time; });
  KeyList.insert(at, key);
}

float AnimationCurve::StartTime() const { return KeyList.empty() ? 0.0f : KeyList.front().Time; }
float AnimationCurve::EndTime() const { return KeyList.empty() ? 0.0f : KeyList.back().Time; }

namespace {

// Brings t into [start, start + span] by the wrap mode (span > 0).
float Wrap(float t, float start, float span, EWrapMode mode) {
  float offset = t - start;
  switch (mode) {
    case EWrapMode::Loop: {
      float m = std::fmod(offset, span);
      // fmod keeps the sign of the offset, so times before the start need one span added. With
      // start 0 and span 2, -0.5 becomes 1.5.
      if (m < 0) m += span;
      return start + m;
    }
    case EWrapMode::PingPong: {
      // One period runs forward and back, and its second half is mirrored. With start 0 and span
      // 2, time 3 maps to 1 and -0.5 maps to 0.5.
      float period = 2 * span;
      float m = std::fmod(offset, period);
      if (m < 0) m += period;
      return start + (m <= span ? m : period - m);
    }
    case EWrapMode::Once:
      break;
  }
  return std::clamp(t, start, start + span);
}

float Segment(const Keyframe& a, const Keyframe& b, float t) {
  float dt = b.Time - a.Time;
  if (!(dt > 0)) return b.Value;
  // A key whose slope is infinite steps: the value holds until the next key.
  if (!std::isfinite(a.OutTangent) || !std::isfinite(b.InTangent)) return a.Value;
  float s = (t - a.Time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  // Cubic Hermite weights: h00 and h01 scale the two values, h10 and h11 the two tangents.
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (KeyList.empty()) return 0;
  const Keyframe& first = KeyList.front();
  const Keyframe& last = KeyList.back();
  if (KeyList.size() == 1 || !(last.Time > first.Time)) return first.Value;
  // NaN fails both range tests below and would fall through the search to the last key's value.
  if (std::isnan(t)) return first.Value;
  float span = last.Time - first.Time;
  if (t < first.Time) {
    if (PreWrapMode == EWrapMode::Once) return first.Value;
    t = Wrap(t, first.Time, span, PreWrapMode);
  } else if (t > last.Time) {
    // A time exactly at the last key is not wrapped. Looping over keys at 0 and 2, time 2 gives
    // the last value, while 4 wraps to 0.
    if (PostWrapMode == EWrapMode::Once) return last.Value;
    t = Wrap(t, first.Time, span, PostWrapMode);
  }
  // The first key strictly after t ends the segment t falls in.
  auto next = std::upper_bound(KeyList.begin(), KeyList.end(), t,
                               [](float v, const Keyframe& k) { return v < k.Time; });
  if (next == KeyList.end()) return last.Value;
  if (next == KeyList.begin()) return first.Value;
  return Segment(*(next - 1), *next, t);
}

// Returns an empty string for a usable curve, otherwise the first problem found. Infinite tangents
// pass because they mean a step, and equal times pass because they mean a jump.
std::string AnimationCurve::Validate() const {
  if (KeyList.empty()) return "the curve has no keys; it stays at 0";
  for (size_t i = 0; i < KeyList.size(); ++i) {
    const Keyframe& k = KeyList[i];
    if (std::isnan(k.Time) || std::isnan(k.Value) || std::isnan(k.InTangent) ||
        std::isnan(k.OutTangent))
      return "key " + std::to_string(i) + " is not a number";
    if (i > 0 && k.Time < KeyList[i - 1].Time)
      return "key " + std::to_string(i) + " comes before key " + std::to_string(i - 1) +
             " in time; keys must be in time order";
  }
  return {};
}

void AnimationCurve::Describe(Fields& f) {
  f("Keys", KeyList);
  f("PreWrapMode", PreWrapMode);
  f("PostWrapMode", PostWrapMode);
  f.Check("Keys", [this] { return Validate(); });
}

}  // namespace engine
