#pragma once

#include "platform/monotonic_clock.hpp"

namespace lanehold {

// The machine's steady clock.
class SystemMonotonicClock final : public MonotonicClock {
 public:
  double NowSeconds() const override;
};

}  // namespace lanehold
