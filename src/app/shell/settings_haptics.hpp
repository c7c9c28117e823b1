#pragma once

#include "platform/haptics.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_setting.hpp"

namespace lanehold {

// The device's motor behind the settings' vibration switch: a pulse is felt only while the
// switch is on (and always while no settings are loaded).
class SettingsHaptics final : public Haptics {
 public:
  explicit SettingsHaptics(Haptics& device) : device_(device) {}
  void Pulse(HapticKind kind) override {
    if (DTCtr::ins == nullptr || DTCtr::GS().IsOnVibrate) device_.Pulse(kind);
  }

 private:
  Haptics& device_;
};

}  // namespace lanehold
