#pragma once

#include <string>
#include <vector>

#include "app/shell/game.hpp"

namespace lanehold {

// What the window and the screenshot are started with.
struct FrontendOptions {
  // The game to start (assets, data folder, seed, backend, network, link, font); each front
  // end sets the clocks and the screen. A screenshot without a data folder plays a fresh game
  // in a temporary one.
  GameSetup game;
  // Window size, or the picture's size.
  int width = 540;
  int height = 960;
  // Screenshot: frames played (at 60 per game second) before the picture, and the tab shown.
  int frames = 300;
  std::string page = "battle";
  // Screenshot: widgets tapped one after another once the page shows, each followed by a
  // moment to settle (a popup opening, say), found by name (see FindActiveWidget).
  std::vector<std::string> clicks;
  // Screenshot (a developer's aid): the flying bonus starts a flight once the game has
  // started, so the picture can show it (and `--click FlyStickman` can tap it).
  bool startFlight = false;
  // Window: close by itself after this many real seconds (0: never).
  double quitAfterSeconds = 0;
  // Window: frames per second at most (0: as the window settings file says, else the
  // display's refresh rate).
  int frameRateCap = 0;
};

}  // namespace lanehold
