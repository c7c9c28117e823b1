#pragma once

namespace lanehold {

// A percentage multiplier a stat can carry. Nothing switches it on yet, so stats read their
// base values; it lives in memory only.
class BuffMores {
 public:
  bool _isBuff = false;
  float _buffPercentage = 0;

  // valueBase scaled by the buff while it is on, else valueBase itself.
  float GetValue(float valueBase) const;
};

}  // namespace lanehold
