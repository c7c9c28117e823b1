#pragma once

#include "engine/node.hpp"

namespace lanehold {

// Small helpers on scene objects, called from animation ends.
class Exten {
 public:
  // Parks the object off screen at (1000, 1000, 0) and deactivates it.
  static void SetHidenText(lanehold::Node& object);
};

}  // namespace lanehold
