#pragma once

#include "platform/haptics.hpp"

namespace lanehold {

// Desktops have no motor: pulses are dropped.
class NoHaptics final : public Haptics {
 public:
  void Pulse(HapticKind) override {}
};

}  // namespace lanehold
