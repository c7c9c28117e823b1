#pragma once

#include <cstdint>

namespace lanehold {

// The device's calendar clock. Times are ticks: 100-nanosecond units since
// 0001-01-01 00:00:00. Injectable so that tests can jump days ahead.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // The device's local date and time.
  virtual int64_t LocalNowTicks() const = 0;
  // The device's date and time in universal time.
  virtual int64_t UtcNowTicks() const = 0;
};

}  // namespace lanehold
