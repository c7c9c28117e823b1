#pragma once

#include <cmath>

namespace lanehold {

// value rounded to `decimals` places, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline double RoundHalfEven(double value, int decimals = 0) {
  if (decimals <= 0) return std::nearbyint(value);
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  return std::nearbyint(value * scale) / scale;
}

}  // namespace lanehold
