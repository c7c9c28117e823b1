#pragma once

#include "battle/pooled_object.hpp"
#include "engine/engine.hpp"

namespace lanehold {

// The puff left where a unit died: shown for a moment, then back to its pool.
class FxDie final : public PooledObject {
 public:
  static constexpr float kLifetime = 0.5f;

  explicit FxDie(lanehold::Engine& engine);

  // Seconds of game time since it appeared, for the renderer's animation.
  float Age() const { return age_; }

 private:
  float age_ = 0;
};

}  // namespace lanehold
