// The engine's clocks. Two sources: a simulated clock that advances one fixed step per frame
// (tests, headless runs, replays: fully deterministic) and the system clock (window).
// Clocks are kept in double; the game clock is the real clock minus what the maximum delta
// cut off long frames.
#pragma once

#include <cstdint>

namespace engine {

enum class ClockSource { Simulated, System };

class Time {
 public:
  double GetTime() const { return GameTime; }      // game clock, seconds since start
  double GetRealTime() const { return RealTime; }  // real clock, seconds since start
  double GetDeltaTime() const { return InPhysicsTick ? FixedStep : Delta; }
  double GetUnscaledDeltaTime() const { return RealDelta; }
  double GetFixedDeltaTime() const { return FixedStep; }
  void SetFixedDeltaTime(double step) { FixedStep = step > 0 ? step : FixedStep; }
  double GetMaximumDeltaTime() const { return MaxDelta; }
  void SetMaximumDeltaTime(double max_delta) { MaxDelta = max_delta > 0 ? max_delta : MaxDelta; }
  double GetTimeScale() const { return 1.0; }  // nothing in the game changes it
  std::uint64_t GetFrameCount() const { return FrameCount; }
  int GetTargetFrameRate() const { return TargetFrameRate; }
  void SetTargetFrameRate(int fps) { TargetFrameRate = fps; }
  ClockSource GetSource() const { return Source; }
  void SetSource(ClockSource source) { Source = source; }
  // Frame length of the simulated clock: 1 / target frame rate, or 1/60 when none is set.
  double SimulatedStep() const { return TargetFrameRate > 0 ? 1.0 / TargetFrameRate : 1.0 / 60.0; }

  // Engine side: start a frame that lasted `real_delta` seconds of real time.
  void BeginFrame(double real_delta);
  void SetInPhysicsTick(bool in_tick) { InPhysicsTick = in_tick; }
  bool IsInPhysicsTick() const { return InPhysicsTick; }

 private:
  ClockSource Source = ClockSource::Simulated;
  double GameTime = 0;
  double RealTime = 0;
  double Delta = 0;
  double RealDelta = 0;
  double FixedStep = 0.02;
  double MaxDelta = 1.0 / 3.0;
  std::uint64_t FrameCount = 0;
  int TargetFrameRate = -1;
  bool InPhysicsTick = false;
};

}  // namespace engine
