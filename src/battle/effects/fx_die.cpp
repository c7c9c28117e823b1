#include "battle/effects/fx_die.hpp"

namespace lanehold {

FxDie::FxDie(lanehold::Engine& engine) : PooledObject(engine, "FxDie") {
  // An update rather than a timer: the pool re-activates the node for every use, and the
  // age starts again from the first frame it is seen inactive-then-active.
  engine.AddUpdate(node(), [this](float deltaTime) {
    age_ += deltaTime;
    if (age_ >= kLifetime) {
      age_ = 0;
      node().SetActive(false);
    }
  });
}

}  // namespace lanehold
