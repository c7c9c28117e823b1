#pragma once

#include "engine/vector.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// A bar's fill: `value` takes `fraction` (0 ... 1; not a number reads full) of the full size,
// standing on the bar's left end, and hides when empty.
void SetBar(Widget& value, Vector2 full, float fraction);

}  // namespace lanehold
