// The game's clock: the engine's game clock measured from a start-up reference. Every query
// names the clock it reads (the caller's world's), so nothing here reaches for a world.
#pragma once

namespace engine {
class Time;
}

namespace entourage {

class CTime {
 public:
  // The game-clock value taken as time zero; 0 until Zeroize().
  static float StartUpTime;

  static CTime& GetInstance();

  // Called once at start-up by the subject creator.
  static void Zeroize(const engine::Time& clock);
  static float GetTime(const engine::Time& clock);
  static float GetDeltaTime(const engine::Time& clock);
  static float GetTimeDiff(const engine::Time& clock, float ref_time);
  // Strictly more than the duration has passed.
  static bool ElpTime(const engine::Time& clock, float ref_time, float elp_duration);
  static bool ElpTimeMs(const engine::Time& clock, float ref_time, float elp_duration_ms);
  // The real clock since the app started, not relative to StartUpTime.
  static float GetTimeFromStartup(const engine::Time& clock);
  // Physics ticks per second.
  static float GetFreq(const engine::Time& clock);
};

}  // namespace entourage
