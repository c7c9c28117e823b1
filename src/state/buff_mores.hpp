#pragma once

// A percentage multiplier a stat can carry. Nothing switches it on yet, so stats read their
// base values; it lives in memory only.
class BuffMores {
 public:
  bool _isBuff = false;
  float _buffPercentage = 0;
};
