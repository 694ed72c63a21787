#pragma once

#include <cstdint>
#include <functional>

namespace ink {

/// Engine time is counted in integer nanosecond ticks so that the same input replays the same
/// run; the game reads it as seconds.
constexpr int64_t kTicksPerSecond = 1'000'000'000;
/// The physics step: 0.02 s.
constexpr int64_t kFixedStepTicks = 20'000'000;

inline int64_t SecondsToTicks(double s) {
  return static_cast<int64_t>(s * kTicksPerSecond + 0.5);
}
inline double TicksToSeconds(int64_t t) {
  return static_cast<double>(t) / kTicksPerSecond;
}

/// The frame's clocks, as the game reads them. Inside `FixedUpdate`, `deltaTime` is the step.
namespace Time {
float deltaTime();
float fixedDeltaTime();
float unscaledDeltaTime();
/// Game time since boot (scaled).
float time();
/// Real time since boot.
float unscaledTime();
float timeScale();
/// Sets the game time scale; 0 stops physics steps and game-time waits.
void SetTimeScale(float scale);
int64_t frameCount();
}  // namespace Time

namespace Application {
/// The frame rate the game asks the desktop loop for; -1 means the display's rate.
int targetFrameRate();
void SetTargetFrameRate(int fps);
/// Asks the program to end after this frame, as closing the window does.
void Quit();
bool quitRequested();
}  // namespace Application

/// A moment of the calendar clock, in milliseconds since 1970-01-01 in its own zone.
struct DateTime {
  int64_t millis = 0;
  /// Seconds from `earlier` to this moment.
  double SecondsSince(const DateTime& earlier) const { return (millis - earlier.millis) / 1000.0; }
  DateTime AddSeconds(double s) const { return {millis + static_cast<int64_t>(s * 1000.0)}; }
  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

/// Local and UTC calendar clocks, and a steady clock for intervals; tests replace them.
namespace Clock {
DateTime LocalNow();
DateTime UtcNow();
/// A moment that only moves forward, for measuring intervals within a run: a change of the
/// device's date, time or zone does not move it. Its values mean nothing as calendar dates.
DateTime SteadyNow();
/// Fixes the clocks for tests: UTC and the steady clock are `utc`, local is `utc` shifted by
/// `offsetSeconds`.
void SetForTests(DateTime utc, int offsetSeconds = 0);
/// Moves the fixed calendar clocks alone, as a player changing the device's clock does.
void SetCalendarForTests(DateTime utc);
/// Moves every fixed clock forward.
void AdvanceForTests(double seconds);
void UseSystemClock();
}  // namespace Clock

}  // namespace ink
