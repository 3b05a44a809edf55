// The game's clock: the engine's game clock measured from a start-up reference, on the
// world the game runs in (engine::World::Current()). With no world there is no clock: every
// query answers 0.
#pragma once

namespace entourage {

class CTime {
 public:
  // The game-clock value taken as time zero; 0 until Zeroize().
  static float StartUpTime;

  static CTime& GetInstance();

  // Called once at start-up by the subject creator.
  static void Zeroize();
  static float GetTime();
  static float GetDeltaTime();
  static float GetTimeDiff(float ref_time);
  // Strictly more than the duration has passed.
  static bool ElpTime(float ref_time, float elp_duration);
  static bool ElpTimeMs(float ref_time, float elp_duration_ms);
  // The real clock since the app started, not relative to StartUpTime.
  static float GetTimeFromStartup();
  // Physics ticks per second.
  static float GetFreq();
};

}  // namespace entourage
