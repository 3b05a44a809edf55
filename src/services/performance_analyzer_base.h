// The performance analyzer: while the application asks for it, it measures the frame rate
// in windows of MeasurementPeriodSec real seconds, classifies the device once (low, mid or
// high end, from the first window's average and the bands given), and reports every
// window's average, minimum and maximum rate classes to analytics.
#pragma once

#include <vector>

#include "app/scene_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/fps_class.h"

namespace entourage {

ENGINE_ENUM(EPerformanceAnalyzerState, Wait = 0, Measure = 1, End = 2)
ENGINE_ENUM(EPerformanceAnayzerPerformanceLevel, Low = 0, Mid = 1, High = 2, Undefined = 10)

// A band of frame rates, [MinFpsIncluded, MaxFpsExcluded).
struct CFPSMinMaxVal {
  static constexpr std::string_view kTypeName = "CFPSMinMaxVal";
  float MinFpsIncluded = 0;
  float MaxFpsExcluded = 0;
  void Describe(engine::Fields& f);
};

class CPerformanceAnalyzerBase : public engine::Component, public IPerformanceMeasuring {
  ENGINE_TYPE(CPerformanceAnalyzerBase)
 public:
  static constexpr float kFloatMax = 3.4028235e38f;

  bool Enabled = false;
  bool EvaluatePerformanceCheck = false;
  static inline engine::Ref<CPerformanceAnalyzerBase> Instance;
  float MeasurementPeriodSec = 2;
  bool StartPerformanceMeasure = false;
  std::vector<CFPSMinMaxVal> LowToHighEndMinMaxFPSParams;
  float AverageFPS = 0;
  float MinFPS = 0;
  float MaxFPS = 0;
  float StartTimeSec = 0;
  int StartFrameCount = 0;
  int EndFrameCount = 0;
  EPerformanceAnayzerPerformanceLevel LastPerformanceResult =
      EPerformanceAnayzerPerformanceLevel::Undefined;
  bool HasAverageFPSMeasurement = false;
  EPerformanceAnalyzerState State = EPerformanceAnalyzerState::Wait;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrameTick() override;
  void OnApplicationPause(bool paused) override;
  virtual void EvaluatePerformance();
  virtual void AdjustHighEndPerformance();
  virtual void AdjustMidPerformance();
  virtual void AdjustLowEndPerformance();

  void SetPerformanceAnalyzerStart(bool val) { StartPerformanceMeasure = val; }
  void SetStartPerformanceMeasure(bool start) override { StartPerformanceMeasure = start; }
  bool GetHasAverageFPSMeasurement() const { return HasAverageFPSMeasurement; }
  EPerformanceAnayzerPerformanceLevel GetLastPerformanceLevel() const {
    return LastPerformanceResult;
  }
  static EFPSClass ComputeFpsClass(float fps);
  void UndefinedPerformance() {}

  // One step of the measurement state machine (the frame tick runs it while Enabled).
  void StepStateMachine(float real_time, int frame_count, float real_delta);
};

}  // namespace entourage
