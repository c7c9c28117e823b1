#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lanehold {

// What the window and the screenshot are started with.
struct FrontendOptions {
  std::filesystem::path assetsDir;
  // The save files, the embedded backend and the log. A screenshot with none plays a fresh
  // game in a temporary folder.
  std::filesystem::path dataDir;
  std::string backendUrl;
  bool offline = false;
  std::string link;
  uint64_t seed = 1;
  std::filesystem::path fontOverride;
  // Window size, or the picture's size.
  int width = 540;
  int height = 960;
  // Screenshot: frames played (at 60 per game second) before the picture, and the tab shown.
  int frames = 300;
  std::string page = "battle";
  // Window: close by itself after this many real seconds (0: never).
  double quitAfterSeconds = 0;
};

}  // namespace lanehold
