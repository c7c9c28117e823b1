#pragma once

#include <string>

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace lanehold {

// A text shown on the battlefield (a health figure, the crystal tower's gold): a node to
// place it and the string the renderer draws there.
struct BattleText {
  explicit BattleText(lanehold::Engine& engine, std::string name = {})
      : node(engine, std::move(name)) {}

  lanehold::Node node;
  std::string text;
};

}  // namespace lanehold
