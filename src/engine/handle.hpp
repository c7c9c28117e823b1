#pragma once

#include <cstdint>

namespace lanehold {

// A reference to a slot of one of the engine's tables (nodes, sequences, tweens, updates).
// The generation changes whenever the slot is freed, so a handle kept after its object ended
// never answers for the slot's next occupant. The default handle refers to nothing.
template <class Tag>
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNone() const { return generation == 0; }
  friend bool operator==(Handle a, Handle b) = default;
};

}  // namespace lanehold
