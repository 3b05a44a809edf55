// The fail-reason list, the performance analyzer's windows, device class and rate classes,
// and the on-screen frame-rate text.
#include "platform/ui/text.h"
#include "services/analytics_manager.h"
#include "services/error_manager_base.h"
#include "services/fps_counter.h"
#include "services/game_analytics_implementor.h"
#include "services/performance_analyzer_base.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// Checks how diagnostics turn raw observations into reports. The fixture wires a hub to the
// game-analytics component, so a sent fail reason or a finished measuring window becomes a record
// that TakeSent can compare. The analyzer tests mostly feed clock, frame counter and delta by
// hand, so a window depends on those numbers and not on the world's ticks; the request flag must
// be set before the first such step. The frame-rate text is driven by real world steps instead.
class Diagnostics : public TelemetryWorld {
 protected:
  Diagnostics() {
    auto* ga = Test.Make("GA")->AddComponent<CGameAnalyticsImplementor>();
    auto* hub = Test.Make("Hub")->AddComponent<CAnalyticsManager>();
    hub->AnalyticsProvider = ga;
    hub->BuildAnalyticsList();
    TakeSent();
  }
};

// Reasons 1 to 12 go in and ten fit, so 1 and 2 fall off the front and 3 to 12 remain. The second
// argument becomes the value of the record, which is why the first one sent carries 3. Sending
// also empties the list, so the second call has nothing to send.
TEST_F(Diagnostics, FailReasonsKeepTheLastTenOldestFirstAndAreSentOnceEach) {
  auto* errors = Test.Make("Errors")->AddComponent<CErrorManagerBase>();
  for (int i = 1; i <= 12; ++i) errors->AddLevelFailReason(i, static_cast<float>(i));
  ASSERT_EQ(errors->FailReasons.size(), 10u);
  EXPECT_EQ(errors->FailReasons.front().FailReason, 3);
  EXPECT_EQ(errors->FailReasons.back().FailReason, 12);
  errors->SendFailReasonsToAnalyticsAndResetFailReasonList();
  const std::vector<Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent.front(), Design("failreason:level_0:reallevel_0:stage_-1:failreason_3", 3));
  EXPECT_TRUE(errors->FailReasons.empty());
  errors->SendFailReasonsToAnalyticsAndResetFailReasonList();
  EXPECT_TRUE(TakeSent().empty());
}

// Lower bounds belong to their band and upper bounds to the next one: 59.99 stays in 55 to 60,
// while 60 moves up. Negative rates fall into the lowest band and the largest finite float into
// the top one.
TEST(PerformanceClasses, RatesFallIntoTheirBands) {
  struct Case {
    float Fps;
    EFPSClass Class;
  };
  const Case cases[] = {{-3, EFPSClass::FPS_GET0LT5},          {0, EFPSClass::FPS_GET0LT5},
                        {4.2f, EFPSClass::FPS_GET0LT5},        {5, EFPSClass::FPS_GET5LT10},
                        {59, EFPSClass::FPS_GET55LT60},        {59.99f, EFPSClass::FPS_GET55LT60},
                        {60, EFPSClass::FPS_GET60LT75},        {74.9f, EFPSClass::FPS_GET60LT75},
                        {75, EFPSClass::FPS_GET75LT100},       {99.9f, EFPSClass::FPS_GET75LT100},
                        {100, EFPSClass::FPS_GET100},          {250, EFPSClass::FPS_GET100},
                        {3.4028235e38f, EFPSClass::FPS_GET100}};
  for (const Case& c : cases)
    EXPECT_EQ(CPerformanceAnalyzerBase::ComputeFpsClass(c.Fps), c.Class) << c.Fps;
}

// The average comes from the frame counter and the clock: (218 - 100) / (12 - 10) = 59. The frame
// of the evaluating step is left out; with it the result would be 119 / 2.02, about 58.9.
TEST_F(Diagnostics, AWindowOf118FramesIn2SecondsAveragesFiftyNineAndClassifiesOnce) {
  auto* analyzer = Test.Make("Perf")->AddComponent<CPerformanceAnalyzerBase>();
  analyzer->LowToHighEndMinMaxFPSParams = {{0, 30}, {30, 50}, {50, 1000}};
  analyzer->StartPerformanceMeasure = true;
  // Real clock in seconds, frame counter, real delta; 118 frames over the 2 s window.
  analyzer->StepStateMachine(10, 100, 1 / 59.0f);  // Wait -> Measure
  // This one slow frame, 4.2 frames per second, sets the minimum class FPS_GET0LT5 without
  // touching the average.
  analyzer->StepStateMachine(10.5f, 130, 1 / 4.2f);
  analyzer->StepStateMachine(11, 160, 1 / 250.0f);
  analyzer->StepStateMachine(12, 218, 1 / 59.0f);      // window over
  analyzer->StepStateMachine(12.02f, 219, 1 / 59.0f);  // End: evaluate
  EXPECT_FLOAT_EQ(analyzer->AverageFPS, 59);
  EXPECT_EQ(analyzer->GetLastPerformanceLevel(), EPerformanceAnayzerPerformanceLevel::High);
  EXPECT_TRUE(analyzer->GetHasAverageFPSMeasurement());
  EXPECT_EQ(TakeSent(), std::vector<Sent>{Design(
                            "fps:level_0:reallevel_0:avefpslclass_FPS_GET55LT60:minfpslclass_"
                            "FPS_GET0LT5",
                            59)});
  // A later, slower window is reported but does not change the device class.
  analyzer->StepStateMachine(20, 300, 1 / 40.0f);
  // (384 - 300) / 2 gives 42, which lies in the middle range, yet the class set by the first
  // window stays High. The request flag is still set, so no new request is needed.
  analyzer->StepStateMachine(22, 384, 1 / 40.0f);
  analyzer->StepStateMachine(22.1f, 385, 1 / 40.0f);
  EXPECT_FLOAT_EQ(analyzer->AverageFPS, 42);
  EXPECT_EQ(analyzer->GetLastPerformanceLevel(), EPerformanceAnayzerPerformanceLevel::High);
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(Diagnostics, FirstAverageOfFortyTwoIsAMidDevice) {
  auto* analyzer = Test.Make("Perf")->AddComponent<CPerformanceAnalyzerBase>();
  analyzer->LowToHighEndMinMaxFPSParams = {{0, 30}, {30, 50}, {50, 1000}};
  analyzer->EvaluatePerformanceCheck = true;
  analyzer->StartPerformanceMeasure = true;
  LogCapture log;
  analyzer->StepStateMachine(0, 0, 0.02f);
  analyzer->StepStateMachine(2, 84, 0.02f);
  analyzer->StepStateMachine(2.1f, 85, 0.02f);
  EXPECT_EQ(analyzer->GetLastPerformanceLevel(), EPerformanceAnayzerPerformanceLevel::Mid);
  EXPECT_TRUE(log.Contains("MidPerformance detected"));
}

TEST_F(Diagnostics, ClearingTheRequestDuringAWindowDiscardsIt) {
  auto* analyzer = Test.Make("Perf")->AddComponent<CPerformanceAnalyzerBase>();
  analyzer->StartPerformanceMeasure = true;
  analyzer->StepStateMachine(0, 0, 0.02f);
  analyzer->StepStateMachine(1, 50, 0.02f);
  analyzer->SetStartPerformanceMeasure(false);
  // The step after the withdrawal drops the half-finished window and returns to Wait. At 3 seconds
  // the 2-second window would have been over, so the later step shows that nothing was kept.
  analyzer->StepStateMachine(1.5f, 75, 0.02f);
  EXPECT_EQ(analyzer->State, EPerformanceAnalyzerState::Wait);
  analyzer->StepStateMachine(3, 150, 0.02f);
  EXPECT_FALSE(analyzer->GetHasAverageFPSMeasurement());
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Diagnostics, PauseWithdrawsTheMeasurementRequest) {
  auto* analyzer = Test.Make("Perf")->AddComponent<CPerformanceAnalyzerBase>();
  analyzer->StartPerformanceMeasure = true;
  Test.Input.PostApplicationEvent(engine::ApplicationEvent::Paused);
  Test.Step();
  EXPECT_FALSE(analyzer->StartPerformanceMeasure);
}

// The dash is a marker that a write by the counter would replace. Ten frames pass untouched, the
// eleventh writes the rate with two decimals, and the next nine leave the marker alone again.
TEST_F(Diagnostics, FrameRateTextChangesOnlyEveryDownSampleFramesAndTheShortcutToggles) {
  engine::SceneObject* object = Test.Make("FPS");
  auto* text = object->AddComponent<engine::Text>();
  auto* counter = object->AddComponent<CFPSCounter>();
  counter->FPSText = text;
  text->SetText("-");
  Test.Step(10);  // counters 0..9: nothing shown yet
  EXPECT_EQ(text->GetText(), "-");
  Test.Step();  // counter 10
  EXPECT_EQ(text->GetText(), "60.00");
  text->SetText("-");
  Test.Step(9);
  EXPECT_EQ(text->GetText(), "-");
  Test.Input.SetKey(engine::Key::LeftCommand, true);
  Test.Input.SetKey(engine::Key::LeftShift, true);
  Test.Input.SetKey(engine::Key::F, true);
  Test.Step();
  EXPECT_FALSE(text->IsEnabled());
  // F is released for a frame while the other two keys stay down, so the next press counts as a
  // new one.
  Test.Input.SetKey(engine::Key::F, false);
  Test.Step();
  Test.Input.SetKey(engine::Key::F, true);
  Test.Step();
  EXPECT_TRUE(text->IsEnabled());
}

}  // namespace
}  // namespace entourage::test
