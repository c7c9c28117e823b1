#pragma once

#include "platform/device_clock.hpp"

namespace lanehold {

// The real clock of the machine, with its local time zone.
class SystemDeviceClock final : public DeviceClock {
 public:
  int64_t LocalNowTicks() const override;
  int64_t UtcNowTicks() const override;
};

}  // namespace lanehold
