/*
 * Shrinks a bar's fill and recentres it: full width 100 at fraction 0.25 gives width 25 at x
 * -37.5.
 */
#include "ui/style/bar_fill.hpp"

#include <algorithm>
#include <cmath>

namespace lanehold {

void SetBar(Widget& value, Vector2 full, float fraction) {
  const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 1.0f;
  value.size = {full.x * f, full.y};
  value.SetPosition({-full.x / 2 + value.size.x / 2, 0});
  value.SetActive(f > 0);
}

}  // namespace lanehold
