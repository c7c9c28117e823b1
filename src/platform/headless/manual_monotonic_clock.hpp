#pragma once

#include "platform/monotonic_clock.hpp"

namespace lanehold {

// A monotonic clock that only moves when told to.
class ManualMonotonicClock final : public MonotonicClock {
 public:
  double NowSeconds() const override { return now_; }
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0;
};

}  // namespace lanehold
