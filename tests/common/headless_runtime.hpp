#pragma once

#include <cstdint>

#include "engine/engine.hpp"
#include "platform/haptics.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/manual_monotonic_clock.hpp"
#include "platform/headless/recording_haptics.hpp"
#include "platform/reachability.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace test {

// The engine with manual clocks and the toolbox attached to it: what a controller under test
// needs below the Game object. The engine is declared first so that it outlives FScript's
// host node.
struct HeadlessRuntime {
  explicit HeadlessRuntime(int64_t startTicks = 0)
      : device(startTicks), fs(device, 1, LANEHOLD_TEST_ASSETS_DIR) {
    fs.AttachRuntime(engine, haptics, reachability);
  }

  Engine engine;
  ManualDeviceClock device;
  ManualMonotonicClock mono;
  RecordingHaptics haptics;
  FixedReachability reachability;
  FScript fs;
  HeadlessDriver driver{engine, mono, &device};
};

}  // namespace test

}  // namespace lanehold
