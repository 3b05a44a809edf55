/*
 * Pins down how an animation curve turns a time into a value: interpolation between keys, wrapping
 * outside the key range, and finite results for degenerate input. Most checks build a curve in
 * code and compare Evaluate with numbers worked out by hand. The last test goes through the
 * content loader instead, with a small component that exposes a curve as a field, so the key and
 * wrap mode names in the data and the reported load errors are checked too. Nothing is shared
 * between the tests except the global type registry.
 */
#include "platform/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/fields.h"
#include "support/test_world.h"

namespace engine {
namespace {

TEST(AnimationCurve, DefaultIsSmoothStepAndHoldsItsEnds) {
  AnimationCurve c;
  // The expected values follow 3t² - 2t³: at t=0.25 that is 0.1875 - 0.03125 = 0.15625. The times
  // -1 and 7 lie outside the keys and must give the end values.
  struct Case {
    float T, Expected;
  };
  for (Case k : std::vector<Case>{
           {-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}, {7, 1}})
    EXPECT_NEAR(c.Evaluate(k.T), k.Expected, 1e-5f) << "t=" << k.T;
  // The straight line is the contrast: its tangents have to match its slope, since flat ones would
  // give the smooth step again and return 0.028 instead of 0.1 at t=0.1.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
  for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f);
}

TEST(AnimationCurve, WrapModesAtTheBoundaries) {
  // A ramp from 0 at t=1 to 2 at t=3: span 2.
  struct Case {
    EWrapMode Pre, Post;
    float T, Expected;
  };
  // Loop folds the distance from the first key by the span: 6.5 is 5.5 past it, 5.5 mod 2 = 1.5,
  // so the value is 1.5. PingPong folds by twice the span and mirrors the second half: 3.5 is 2.5
  // past it, and 4 - 2.5 = 1.5.
  const std::vector<Case> cases = {
      {EWrapMode::Once, EWrapMode::Once, 0.0f, 0},
      {EWrapMode::Once, EWrapMode::Once, 1.0f, 0},
      {EWrapMode::Once, EWrapMode::Once, 3.0f, 2},
      {EWrapMode::Once, EWrapMode::Once, 9.0f, 2},
      {EWrapMode::Once, EWrapMode::Loop, 3.0f, 2},     // the last key itself is not wrapped
      {EWrapMode::Once, EWrapMode::Loop, 3.5f, 0.5f},  // just past the end starts over
      {EWrapMode::Once, EWrapMode::Loop, 5.0f, 0},     // a whole span later: the first key
      {EWrapMode::Once, EWrapMode::Loop, 6.5f, 1.5f},
      {EWrapMode::Loop, EWrapMode::Once, 0.5f, 1.5f},  // before the start repeats backwards
      {EWrapMode::Loop, EWrapMode::Once, -1.0f, 0},
      {EWrapMode::Once, EWrapMode::PingPong, 3.5f, 1.5f},  // runs back
      {EWrapMode::Once, EWrapMode::PingPong, 5.0f, 0},     // back at the start
      {EWrapMode::Once, EWrapMode::PingPong, 5.5f, 0.5f},  // and forth again
      {EWrapMode::Once, EWrapMode::PingPong, 7.0f, 2},
      {EWrapMode::PingPong, EWrapMode::Once, 0.5f, 0.5f},  // mirrored before the start
      {EWrapMode::PingPong, EWrapMode::Once, -1.0f, 2},
  };
  for (const Case& k : cases) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 2);
    c.PreWrapMode = k.Pre;
    c.PostWrapMode = k.Post;
    EXPECT_NEAR(c.Evaluate(k.T), k.Expected, 1e-5f)
        << "pre " << EnumName(k.Pre) << " post " << EnumName(k.Post) << " t=" << k.T;
  }
}

TEST(AnimationCurve, SegmentsUseEachKeysTangentsAndDegenerateCurvesStayFinite) {
  // Three keys: up with slope 1, flat top, then a step key (infinite out slope).
  const float inf = std::numeric_limits<float>::infinity();
  // A key lists time, value, in tangent, out tangent. A segment uses the out tangent of its left
  // key and the in tangent of its right key, so the 1 and 1 around the first segment make it
  // straight.
  AnimationCurve c({{0, 0, 0, 1}, {1, 1, 1, 0}, {2, 1, 0, inf}, {3, 5, 0, 0}});
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);  // slope-1 ends on a line: a straight line
  EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(2.5f), 1.0f, 1e-6f);  // stepped until the next key
  EXPECT_NEAR(c.Evaluate(3.0f), 5.0f, 1e-6f);

  // The vector is spelled out to get a curve without keys, because a default curve already has
  // two.
  EXPECT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0);
  // With one key there is no span to wrap by, so its value must come back on both sides even under
  // Loop.
  AnimationCurve one({{2, 7, 0, 0}});
  one.PostWrapMode = EWrapMode::Loop;
  EXPECT_EQ(one.Evaluate(-3), 7);
  EXPECT_EQ(one.Evaluate(9), 7);
  // Two keys at one time give a span of zero. Folding or dividing by it would yield NaN or
  // infinity, so the test asks for a finite result and leaves open which one.
  AnimationCurve same_time({{1, 2, 0, 0}, {1, 4, 0, 0}});
  same_time.PostWrapMode = EWrapMode::PingPong;
  EXPECT_TRUE(std::isfinite(same_time.Evaluate(5)));
  EXPECT_EQ(c.Evaluate(std::nanf("")), 0);

  AnimationCurve added;
  // The new key lies between the default keys at 0 and 1, so it must land at index 1 to keep the
  // time order that Validate checks.
  added.AddKey({0.5f, 3, 0, 0});
  ASSERT_EQ(added.Length(), 3u);
  EXPECT_EQ(added.Keys()[1].Value, 3);
  EXPECT_EQ(added.Validate(), "");
}

class CurveHolder : public Component {
  ENGINE_TYPE(CurveHolder)
 public:
  AnimationCurve Curve;
  void Describe(Fields& f) override { f("Curve", Curve); }
};

TEST(AnimationCurve, ContentReadsKeysAndWrapModesAndReportsBadCurves) {
  // The loader finds component types by name, so the holder has to be registered before the scene
  // text is built.
  TypeRegistry::Global().Register<CurveHolder>();
  entourage::test::TestWorld t;
  std::vector<LoadError> errors;
  auto root = t.World.GetContent().BuildSceneFromText("scenes/Curves.json", R"({"objects": [
    {"name": "Good", "components": [{"type": "CurveHolder", "Curve": {"Keys": [
       {"time": 0, "value": 1, "inTangent": 0, "outTangent": 0},
       {"time": 2, "value": 3, "inTangent": 0, "outTangent": 0}],
       "PreWrapMode": "PingPong", "PostWrapMode": "Loop"}}]},
    {"name": "Empty", "components": [{"type": "CurveHolder", "Curve": {"Keys": []}}]},
    {"name": "Unsorted", "components": [{"type": "CurveHolder", "Curve": {"Keys": [
       {"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}]}
  ]})",
                                                      errors);
  // Bad curves are reported in the error list but do not stop the scene from being built.
  ASSERT_NE(root, nullptr);
  auto* good = root->Find("Good")->GetComponent<CurveHolder>();
  EXPECT_EQ(good->Curve.PreWrapMode, EWrapMode::PingPong);
  EXPECT_EQ(good->Curve.PostWrapMode, EWrapMode::Loop);
  // Halfway between 1 and 3 with flat tangents the value is 2. Time 3 is one past the last key,
  // and with a span of 2 the loop brings it back to time 1.
  EXPECT_NEAR(good->Curve.Evaluate(1), 2, 1e-5f);
  EXPECT_NEAR(good->Curve.Evaluate(3), good->Curve.Evaluate(1), 1e-5f);

  // Matches on parts of the field and message, so their exact wording may change while the file
  // and object path must be exact.
  auto has = [&](const std::string& object, const std::string& text) {
    for (const LoadError& e : errors)
      if (e.File == "scenes/Curves.json" && e.ObjectPath == object &&
          e.Field.find("Curve") != std::string::npos && e.Field.find("Keys") != std::string::npos &&
          e.Message.find(text) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(has("/Empty", "no keys"));
  EXPECT_TRUE(has("/Unsorted", "time order"));
  // The exact count also proves that the Good object raised no error.
  EXPECT_EQ(errors.size(), 2u);

  AnimationCurve nan({{0, std::nanf(""), 0, 0}, {1, 1, 0, 0}});
  EXPECT_NE(nan.Validate().find("not a number"), std::string::npos);
}

}  // namespace
}  // namespace engine
