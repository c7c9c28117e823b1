#pragma once

#include "util/string_table.hpp"

namespace lanehold {

// The literal tables of the game controller: object tags, display formats, widget animation
// names and skeleton animation names. The game controller exposes them as its own members.
struct GameStringTables {
  // Object tags of the battle scene.
  static const lanehold::StringTable strTag;
  // Display format strings with positional placeholders ("lvl.{0}", "{0}:{1}:{2}s").
  static const lanehold::StringTable strCommons;
  // Show/hide animations of widgets.
  static const lanehold::StringTable strNameAnims;
  // Skeletal animations of the characters.
  static const lanehold::StringTable strNameSpines;
};

}  // namespace lanehold
