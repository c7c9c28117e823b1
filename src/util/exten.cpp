#include "util/exten.hpp"

void Exten::SetHidenText(lanehold::Node& object) {
  object.SetPosition({1000, 1000, 0});
  object.SetActive(false);
}
