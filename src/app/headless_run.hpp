#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lanehold {

// A run of the game without a window: the stored files are loaded (and recovered) as at a
// real start, the game clock and its tick run for a while at a game speed, and the game saves
// as it quits. What the battle adds to this comes with the battle itself.
struct HeadlessRunOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;
  double realSeconds = 60;
  float gameSpeed = 1;
  uint64_t seed = 1;
};

struct HeadlessRunReport {
  int64_t frames = 0;
  double gameSeconds = 0;
  double realSeconds = 0;
  // Saves by the auto-save schedule; the save at the quit is not counted.
  int autoSaves = 0;
  // What the player would be told about damaged files, in the player's language.
  std::vector<std::string> notices;
};

// Throws what the set-up throws (unreadable settings or shipped configuration, a data folder
// that cannot be created); a save that fails during the run is logged and the run goes on.
HeadlessRunReport RunHeadless(const HeadlessRunOptions& options);

}  // namespace lanehold
