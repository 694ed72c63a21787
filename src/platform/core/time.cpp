/*
 * Serves the game's time readings, its frame-rate and quit requests, and the calendar and steady
 * clocks. The Time functions forward to the current engine and fall back to neutral values when
 * there is none. The Clock functions read either the system or a set of fixed values, as
 * clock_fixed selects, and the test functions move those values by hand.
 */
#include "platform/core/time.h"

#include <chrono>
#include <ctime>

#include "platform/base/run_state.h"
#include "platform/core/engine.h"

namespace ink {

namespace {
int target_frame_rate = -1;
bool quit_requested = false;
bool clock_fixed = false;
// Kept in nanoseconds so that many small advances add up without rounding.
int64_t fixed_utc_nanos = 0;
// At 60 frames a second a step is about 16.67 ms; counted in whole milliseconds, 60 steps would
// reach only 960 instead of about 1000.
int64_t fixed_steady_nanos = 0;
int fixed_offset_seconds = 0;

// The fixed clock is left out of the reset, so a harness can set it first and still have it when
// the other run-wide values are reset.
INK_RUN_STATE_RESET([] {
  target_frame_rate = -1;
  quit_requested = false;
});

int64_t SystemUtcMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemSteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The offset is looked up for the given moment, so daylight saving counts as it applies then. It
// is in seconds east of UTC: one hour ahead gives 3600.
int SystemOffsetSeconds(int64_t utcMillis) {
  std::time_t t = static_cast<std::time_t>(utcMillis / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff);
}
}  // namespace

namespace Time {
float deltaTime() {
  Engine* e = Engine::Current();
  return e ? e->deltaTime() : 0.0f;
}
float fixedDeltaTime() {
  return static_cast<float>(kFixedStepTicks) / kTicksPerSecond;
}
float unscaledDeltaTime() {
  Engine* e = Engine::Current();
  return e ? e->unscaledDeltaTime() : 0.0f;
}
float time() {
  Engine* e = Engine::Current();
  return e ? static_cast<float>(TicksToSeconds(e->gameTicks())) : 0.0f;
}
float unscaledTime() {
  Engine* e = Engine::Current();
  return e ? static_cast<float>(TicksToSeconds(e->realTicks())) : 0.0f;
}
float timeScale() {
  Engine* e = Engine::Current();
  return e ? e->timeScale() : 1.0f;
}
void SetTimeScale(float scale) {
  if (Engine* e = Engine::Current())
    e->SetTimeScale(scale);
}
int64_t frameCount() {
  Engine* e = Engine::Current();
  return e ? e->frameCount() : 0;
}
}  // namespace Time

namespace Application {
int targetFrameRate() {
  return target_frame_rate;
}
void SetTargetFrameRate(int fps) {
  target_frame_rate = fps;
}
void Quit() {
  quit_requested = true;
}
bool quitRequested() {
  return quit_requested;
}
}  // namespace Application

namespace Clock {
DateTime UtcNow() {
  return clock_fixed ? DateTime{fixed_utc_nanos / 1'000'000} : DateTime{SystemUtcMillis()};
}

DateTime LocalNow() {
  if (clock_fixed)
    return {fixed_utc_nanos / 1'000'000 + int64_t{fixed_offset_seconds} * 1000};
  // Read once, so that the time and its offset belong to the same instant.
  int64_t utc = SystemUtcMillis();
  return {utc + int64_t{SystemOffsetSeconds(utc)} * 1000};
}

DateTime SteadyNow() {
  return clock_fixed ? DateTime{fixed_steady_nanos / 1'000'000} : DateTime{SystemSteadyMillis()};
}

void SetForTests(DateTime utc, int offsetSeconds) {
  clock_fixed = true;
  fixed_utc_nanos = fixed_steady_nanos = utc.millis * 1'000'000;
  fixed_offset_seconds = offsetSeconds;
}

// Leaves the steady value alone, so intervals measured with SteadyNow do not jump with the
// calendar.
void SetCalendarForTests(DateTime utc) {
  fixed_utc_nanos = utc.millis * 1'000'000;
}

void AdvanceForTests(double seconds) {
  const auto nanos = static_cast<int64_t>(seconds * 1e9);
  fixed_utc_nanos += nanos;
  fixed_steady_nanos += nanos;
}

void UseSystemClock() {
  clock_fixed = false;
}
}  // namespace Clock

}  // namespace ink
