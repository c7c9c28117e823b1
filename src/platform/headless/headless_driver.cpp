#include "platform/headless/headless_driver.hpp"

namespace lanehold {

void HeadlessDriver::Step(int64_t frames) {
  constexpr double kFrame = 1.0 / kFramesPerSecond;
  constexpr int64_t kTicksPerSecond = 10'000'000;
  for (int64_t i = 0; i < frames; ++i) {
    // The calendar advances by whole ticks: tick n of the run is at n * 10^7 / 60, so the
    // rounding never accumulates.
    const int64_t before = frames_ * kTicksPerSecond / kFramesPerSecond;
    ++frames_;
    const int64_t after = frames_ * kTicksPerSecond / kFramesPerSecond;
    monotonic_.Advance(kFrame);
    if (device_) device_->Advance(after - before);
    engine_.Frame(kFrame);
  }
}

}  // namespace lanehold
