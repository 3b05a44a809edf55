/*
 * Measures the frame rate with a small state machine that advances one step per frame tick. Wait
 * opens a window once a request is present, Measure tracks the fastest and slowest frames until
 * the period is over, and End evaluates on the following tick and returns to Wait, so windows
 * repeat while the request stands. EvaluatePerformance chooses a device level at most once, but
 * sends rate classes to the analytics hub after each window it evaluates. StartPerformanceMeasure
 * is the shared switch: the application sets it, and a pause clears it.
 */
#include "services/performance_analyzer_base.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "services/analytics_manager.h"

namespace entourage {

void CFPSMinMaxVal::Describe(engine::Fields& f) {
  f("MinFpsIncluded", MinFpsIncluded);
  f("MaxFpsExcluded", MaxFpsExcluded);
}

// Covers settings and the request flag only; the measured rates and the current state are left
// out.
void CPerformanceAnalyzerBase::Describe(engine::Fields& f) {
  f("Enabled", Enabled);
  f("EvaluatePerformanceCheck", EvaluatePerformanceCheck);
  f("MeasurementPeriodSec", MeasurementPeriodSec);
  f("StartPerformanceMeasure", StartPerformanceMeasure);
  f("LowToHighEndMinMaxFPSParams", LowToHighEndMinMaxFPSParams);
}

void CPerformanceAnalyzerBase::OnCreate() {
  // The first analyzer keeps the slot, and OnDestroy clears it only for its owner, so destroying a
  // later one leaves the first registered.
  if (!Instance) Instance = this;
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CPerformanceAnalyzerBase::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void CPerformanceAnalyzerBase::OnFrameTick() {
  if (!Enabled) return;
  const engine::Time& time = GetWorld().GetTime();
  StepStateMachine(static_cast<float>(time.GetRealTime()), static_cast<int>(time.GetFrameCount()),
                   static_cast<float>(time.GetUnscaledDeltaTime()));
}

// Runs for pausing and resuming alike, so time in the background does not count in a window.
// Measuring goes on only after a new request.
void CPerformanceAnalyzerBase::OnApplicationPause(bool) { StartPerformanceMeasure = false; }

void CPerformanceAnalyzerBase::StepStateMachine(float real_time, int frame_count,
                                                float real_delta) {
  switch (State) {
    case EPerformanceAnalyzerState::Wait:
      if (!StartPerformanceMeasure) break;
      StartTimeSec = real_time;
      StartFrameCount = frame_count;
      // Starting at opposite extremes lets the first measured frame replace both values.
      MinFPS = kFloatMax;
      MaxFPS = -kFloatMax;
      State = EPerformanceAnalyzerState::Measure;
      break;

    case EPerformanceAnalyzerState::Measure:
      if (real_time - StartTimeSec >= MeasurementPeriodSec) {
        EndFrameCount = frame_count;
        // Counts frames instead of averaging rates: 118 frames in a 2 second period give 59. The
        // check avoids dividing by a zero period.
        AverageFPS =
            MeasurementPeriodSec > 0
                ? static_cast<float>(EndFrameCount - StartFrameCount) / MeasurementPeriodSec
                : 0.0f;
        State = EPerformanceAnalyzerState::End;
      } else if (real_delta > 0) {
        // A frame of 0.02 seconds counts as 50. The tick that closes the window does not reach
        // this branch, so its rate is left out of both extremes.
        const float rate = 1.0f / real_delta;
        if (rate < MinFPS) MinFPS = rate;
        if (rate > MaxFPS) MaxFPS = rate;
      }
      // A request withdrawn during the window discards it.
      if (!StartPerformanceMeasure) State = EPerformanceAnalyzerState::Wait;
      break;

    case EPerformanceAnalyzerState::End:
      if (StartPerformanceMeasure) EvaluatePerformance();
      HasAverageFPSMeasurement = true;
      State = EPerformanceAnalyzerState::Wait;
      break;
  }
}

void CPerformanceAnalyzerBase::EvaluatePerformance() {
  if (!HasAverageFPSMeasurement) {
    int band = -1;
    for (size_t i = 0; i < LowToHighEndMinMaxFPSParams.size(); ++i) {
      const CFPSMinMaxVal& b = LowToHighEndMinMaxFPSParams[i];
      // The first matching band wins and its index sets the level. With bands [0,30), [30,50) and
      // [50,1000), an average of exactly 30 falls in band 1, mid.
      if (b.MinFpsIncluded <= AverageFPS && AverageFPS < b.MaxFpsExcluded) {
        band = static_cast<int>(i);
        break;
      }
    }
    switch (band) {
      case 0:
        if (EvaluatePerformanceCheck) AdjustLowEndPerformance();
        LastPerformanceResult = EPerformanceAnayzerPerformanceLevel::Low;
        break;
      case 1:
        if (EvaluatePerformanceCheck) AdjustMidPerformance();
        LastPerformanceResult = EPerformanceAnayzerPerformanceLevel::Mid;
        break;
      case 2:
        if (EvaluatePerformanceCheck) AdjustHighEndPerformance();
        LastPerformanceResult = EPerformanceAnayzerPerformanceLevel::High;
        break;
      // Reached when no band matches or the match is the fourth or later; LastPerformanceResult
      // then keeps its previous value.
      default:
        UndefinedPerformance();
        break;
    }
    HasAverageFPSMeasurement = true;
  }
  // Outside the one-time block, so later windows are reported too. Without a hub the report is
  // dropped.
  if (CAnalyticsManager* hub = CAnalyticsManager::AnalyticsManagerInstance.Get())
    hub->LogFPS(AverageFPS, ComputeFpsClass(AverageFPS), ComputeFpsClass(MinFPS),
                ComputeFpsClass(MaxFPS));
}

void CPerformanceAnalyzerBase::AdjustHighEndPerformance() {
  engine::Log::Debug("HighEndPerformance detected");
}
void CPerformanceAnalyzerBase::AdjustMidPerformance() {
  engine::Log::Debug("MidPerformance detected");
}
void CPerformanceAnalyzerBase::AdjustLowEndPerformance() {
  engine::Log::Debug("LowEndPerformance detected");
}

EFPSClass CPerformanceAnalyzerBase::ComputeFpsClass(float fps) {
  if (!(fps >= 5)) return EFPSClass::FPS_GET0LT5;  // negative and NaN too
  if (fps >= 100) return EFPSClass::FPS_GET100;
  if (fps >= 75) return EFPSClass::FPS_GET75LT100;
  if (fps >= 60) return EFPSClass::FPS_GET60LT75;
  // Only rates from 5 to below 60 get here. Dividing, truncating and multiplying gives the lower
  // bound of a 5-wide step: 37.5 becomes 7, then 35. The cast relies on enumerator values equal to
  // those bounds.
  return static_cast<EFPSClass>(static_cast<int>(fps / 5) * 5);
}

}  // namespace entourage
