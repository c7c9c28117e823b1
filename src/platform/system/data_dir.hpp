#pragma once

#include <filesystem>

#include "platform/environment.hpp"

namespace lanehold {

// The folder that holds the player's files when no --data-dir is given:
// $XDG_DATA_HOME/lanehold, else $HOME/.local/share/lanehold. An empty path when neither
// variable is set. `env` looks up a variable (empty when unset).
std::filesystem::path DefaultDataDir(const EnvLookup& env);
std::filesystem::path DefaultDataDir();

// Creates the folder (and its parents) when missing. Throws std::filesystem::filesystem_error
// when it cannot be created or the path is not a folder.
void EnsureDataDir(const std::filesystem::path& dir);

}  // namespace lanehold
