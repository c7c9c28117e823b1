#pragma once

namespace lanehold {

// The app asks to end, as the player closing it would: the front end finishes the frame,
// delivers the quit to the game and stops.
class AppQuit {
 public:
  virtual ~AppQuit() = default;
  virtual void RequestQuit() = 0;
};

}  // namespace lanehold
