#pragma once

#include "progression/config/buff_mores.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

// A unit's attack cadence: the speed factor, the pause between attacks in seconds and the
// playback speed of its attack animation.
class AttackSpeeds {
 public:
  // What the cadence reads from the battle page's attack-speed upgrade: its factor at the
  // current level (isNext false) or after the next purchase.
  class UpgradeItem {
   public:
    virtual float GetValue(bool isNext) const = 0;

   protected:
    ~UpgradeItem() = default;
  };

  // Seconds taken off the cooldown, and playback speed added, per point of attack speed
  // above 1; and the floors of both.
  static constexpr float kCooldownPerSpeed = 0.1f;
  static constexpr float kMinCooldown = 0.01f;
  static constexpr float kAnimSpeedPerSpeed = 0.3f;
  static constexpr float kMinAnimSpeed = 0.1f;

  float AttackSpeedBase = 0;
  float AttackCooldownBase = 0;
  float AnimAtkSpeedBase = 0;

  BuffMores _buff;
  // Troops share the upgrade; enemies have none. Not owned, not stored.
  const UpgradeItem* _item = nullptr;

  // The attack speed under a slow (0 when not slowed), raised by the upgrade when there is one.
  float GetAttackSpeed(float valueSlow) const;
  // Seconds between two attacks.
  float GetAttackCooldown(float valueSlow) const;
  // Playback speed of the attack animation.
  float GetAnimAtkSpeed(float valueSlow) const;
  void ReIni(const UpgradeItem* item) { _item = item; }

  LH_JSON_FIELDS(AttackSpeeds, AttackSpeedBase, AttackCooldownBase, AnimAtkSpeedBase)
};

}  // namespace lanehold
