#pragma once

#include "state/json_fields.hpp"

namespace lanehold {

// A timed effect: for burning, the total damage over the burn and its length in seconds; for a
// slow, the amount taken away (a percentage above 1, else a fraction) and its length.
class Feature01_Effect {
 public:
  // The frame rate the game asks the engine for; a burn is spread over this many frames a
  // second.
  static constexpr int kTargetFrameRate = 60;

  float ValueBase = 0;
  float DurationBase = 0;

  void SetLoad(float value, float duration) {
    ValueBase = value;
    DurationBase = duration;
  }
  float GetValue() const { return ValueBase; }
  // The share of the value applied each frame at the target frame rate; 0 for an effect
  // without a positive duration, which has no frames to spread over.
  float GetValue2() const;
  float GetDurationValue() const { return DurationBase; }

  LH_JSON_FIELDS(Feature01_Effect, ValueBase, DurationBase)
};

}  // namespace lanehold
