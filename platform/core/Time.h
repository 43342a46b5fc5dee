// Clocks of the running application: a global time scale that survives scene loads, scaled and real time.
#pragma once

#include <cstdint>

namespace rw {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxRealDelta = 0.1f;

  // Scaled seconds of the current frame; inside FixedUpdate, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return kFixedDeltaTime; }
  // Scaled seconds since start-up (game time) and real seconds since start-up.
  static double Now();
  static double RealNow();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static uint64_t FrameCount();
  static bool InFixedStep();
};

struct TimeState {
  float timeScale = 1;
  float delta = 0;
  float unscaledDelta = 0;
  double scaledNow = 0;
  double realNow = 0;
  uint64_t frame = 0;
  bool inFixedStep = false;
  double accumulator = 0;
};

}  // namespace rw
