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

// Desktops have no motor: pulses are dropped.
class NoHaptics final : public Haptics {
 public:
  void Pulse(HapticKind) override {}
};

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
