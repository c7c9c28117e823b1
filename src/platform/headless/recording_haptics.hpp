#pragma once

#include "platform/haptics.hpp"

namespace lanehold {

// Remembers the pulses, for tests and headless runs.
class RecordingHaptics final : public Haptics {
 public:
  void Pulse(HapticKind kind) override {
    ++count;
    last = kind;
  }
  int count = 0;
  HapticKind last = HapticKind::LightImpact;
};

}  // namespace lanehold
