#pragma once

#include "platform/device_clock.hpp"

namespace lanehold {

// A device clock that only moves when told to: for tests and deterministic simulation.
class ManualDeviceClock final : public DeviceClock {
 public:
  explicit ManualDeviceClock(int64_t utcTicks = 0, int64_t utcOffsetTicks = 0)
      : utc_(utcTicks), offset_(utcOffsetTicks) {}

  int64_t LocalNowTicks() const override { return utc_ + offset_; }
  int64_t UtcNowTicks() const override { return utc_; }

  void SetUtc(int64_t ticks) { utc_ = ticks; }
  void SetUtcOffset(int64_t ticks) { offset_ = ticks; }
  void Advance(int64_t ticks) { utc_ += ticks; }
  void AdvanceSeconds(double seconds) { utc_ += static_cast<int64_t>(seconds * 10'000'000.0); }

 private:
  int64_t utc_;
  int64_t offset_;
};

}  // namespace lanehold
