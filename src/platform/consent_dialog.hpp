#pragma once

#include <functional>

namespace lanehold {

// What puts the consent question to the player: a dialog in the window, a fixed answer in a
// headless run. Ask runs `answered` once, with true for accept, on the game's main thread.
class ConsentDialog {
 public:
  virtual ~ConsentDialog() = default;
  virtual void Ask(std::function<void(bool accepted)> answered) = 0;
};

}  // namespace lanehold
