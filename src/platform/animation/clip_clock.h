#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ink {

/// The time of one playing clip, and the moments (event times, ends) that each step passes.
/// Moments are due when they lie after the previous time and up to the new one; right after a
/// start the starting moment itself is due too, so an event at the start time is heard.
class ClipClock {
 public:
  /// Starts again at `at` seconds.
  void Restart(double at) {
    elapsed_ = at;
    fresh_ = true;
    passes_ = 0;
  }

  /// Moves on by `dt` seconds. Pass by pass, calls `atEvent(i)` for every due event (event i at
  /// `eventTime(i)` seconds into a pass, times sorted, i below `eventCount`), then `atEnd()` when
  /// the pass ended. A clip that does not loop (or has no length) stops at its end and is then
  /// done: further steps pass nothing.
  template <class EventTime, class AtEvent, class AtEnd>
  void Advance(double dt, float duration, bool loop, size_t eventCount, EventTime eventTime,
               AtEvent atEvent, AtEnd atEnd) {
    const bool looping = loop && duration > 0;
    if (done(duration, loop) || dt <= 0)
      return;
    const double prev = elapsed_;
    const bool fresh = fresh_;
    fresh_ = false;
    double now = prev + dt;
    if (!looping)
      now = std::min(now, static_cast<double>(duration));
    auto due = [&](double at) { return (at > prev || (fresh && at == prev)) && at <= now; };
    long first = looping ? static_cast<long>(std::floor(prev / duration)) : 0;
    long last = looping ? static_cast<long>(std::floor(now / duration)) : 0;
    // Passes beyond this within one step all land in the same frame; only the last are told.
    first = std::max(first, last - kMaxPassesPerStep);
    for (long pass = first; pass <= last; ++pass) {
      double start = looping ? pass * static_cast<double>(duration) : 0.0;
      for (size_t i = 0; i < eventCount; ++i)
        if (due(start + eventTime(i)))
          atEvent(i);
      if (due(start + duration)) {
        ++passes_;
        atEnd();
      }
    }
    elapsed_ = now;
  }

  /// Seconds into the current pass.
  float LocalTime(float duration, bool loop) const {
    if (loop && duration > 0)
      return static_cast<float>(std::fmod(elapsed_, static_cast<double>(duration)));
    return static_cast<float>(std::min(elapsed_, static_cast<double>(duration)));
  }
  /// Passes that reached their end.
  int completedPasses() const { return passes_; }
  /// A clip that does not loop has reached its end.
  bool done(float duration, bool loop) const { return !(loop && duration > 0) && passes_ > 0; }
  double elapsed() const { return elapsed_; }

  static constexpr long kMaxPassesPerStep = 64;

 private:
  double elapsed_ = 0;
  bool fresh_ = true;
  int passes_ = 0;
};

}  // namespace ink
