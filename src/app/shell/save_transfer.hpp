#pragma once

// The command line's save export and import (`lanehold --export FILE`, `--import FILE`): the
// same export files as the settings popup's, made from and taken into the data folder of a
// game that is not running.

#include <filesystem>
#include <string>

#include "app/shell/game.hpp"

namespace lanehold {

// The exit status and the one line to print (on standard output for 0, on standard error
// otherwise).
struct SaveTransferResult {
  int exitCode = 0;
  std::string line;
};

// Writes the progress stored in `setup.dataDir` (read with the save key of the build
// settings, changing nothing there) to `file`.
SaveTransferResult ExportSaveCommand(const GameSetup& setup, const std::filesystem::path& file);
// Checks `file` and takes it into `setup.dataDir`, after copying the current save aside.
SaveTransferResult ImportSaveCommand(const GameSetup& setup, const std::filesystem::path& file);

}  // namespace lanehold
