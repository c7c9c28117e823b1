/*
 * Takes a node out of view by moving and deactivating it.
 */
#include "util/exten.hpp"

namespace lanehold {

void Exten::SetHidenText(lanehold::Node& object) {
  object.SetPosition({1000, 1000, 0});
  object.SetActive(false);
}

}  // namespace lanehold
