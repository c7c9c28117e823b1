#pragma once

#include <string>

namespace lanehold {

// The system clipboard, written by the game (the player's id to paste elsewhere).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the platform refused the text.
  virtual bool SetText(const std::string& text) = 0;
};

}  // namespace lanehold
