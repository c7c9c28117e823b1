#pragma once

#include <cmath>

#include <cstdint>

#include "engine/engine.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/manual_monotonic_clock.hpp"

namespace lanehold {

// Drives an engine without a window: every frame takes exactly 1/60 s of real time, and the
// real clocks (the monotonic one and, if given, the device's calendar) move with it, so a run
// is the same on every machine and as fast as the processor allows.
class HeadlessDriver {
 public:
  static constexpr int kFramesPerSecond = 60;

  HeadlessDriver(Engine& engine, ManualMonotonicClock& monotonic,
                 ManualDeviceClock* device = nullptr)
      : engine_(engine), monotonic_(monotonic), device_(device) {}

  void Step(int64_t frames = 1);
  // Steps whole frames until `seconds` of real time have passed.
  void RunRealSeconds(double seconds) { Step(std::llround(seconds * kFramesPerSecond)); }

  int64_t FramesRun() const { return frames_; }

 private:
  Engine& engine_;
  ManualMonotonicClock& monotonic_;
  ManualDeviceClock* device_;
  int64_t frames_ = 0;
};

}  // namespace lanehold
