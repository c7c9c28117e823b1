#pragma once

#include <cstdint>

#include "platform/device_clock.hpp"

namespace lanehold {

// The game clock: the device's local time corrected by the backend's time offset, frozen
// while a resynchronisation is pending or the app is in the background. The backend
// controller writes the offset and freeze fields; everything else only reads the time.
class GameClock {
 public:
  explicit GameClock(const DeviceClock& device) : device_(&device) {}

  // Ticks of the game's current date and time.
  int64_t Now() const { return isFakeTime ? timeFake : device_->LocalNowTicks() + localTimeOffet; }
  const DeviceClock& Device() const { return *device_; }

  // Backend UTC time minus device UTC time at the last synchronisation, in ticks.
  int64_t localTimeOffet = 0;
  // The clock is frozen at timeFake.
  bool isFakeTime = false;
  int64_t timeFake = 0;

 private:
  const DeviceClock* device_;
};

}  // namespace lanehold
