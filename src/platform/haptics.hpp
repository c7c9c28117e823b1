#pragma once

namespace lanehold {

// Kinds of haptic pulse a phone offers.
enum class HapticKind { LightImpact = 0, MediumImpact = 1, HeavyImpact = 2, Vibrate = 3 };

// The device's vibration motor.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Pulse(HapticKind kind) = 0;
};

}  // namespace lanehold
