#pragma once

#include "platform/monotonic_clock.hpp"

namespace lanehold {

// Measures the real time between frames of a windowed run.
class FrameTimer {
 public:
  explicit FrameTimer(const MonotonicClock& clock) : clock_(clock), last_(clock.NowSeconds()) {}
  // Seconds since the previous call (or since construction).
  double Lap() {
    const double now = clock_.NowSeconds();
    const double delta = now - last_;
    last_ = now;
    return delta > 0 ? delta : 0;
  }

 private:
  const MonotonicClock& clock_;
  double last_;
};

}  // namespace lanehold
