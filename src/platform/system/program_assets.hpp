#pragma once

#include <filesystem>

namespace lanehold {

// The game's data files as the programs find them: the folder kAssetsFromProgram (generated
// version.hpp) away from the running program's own folder, read from /proc/self/exe. Once
// installed that is PREFIX/share/lanehold/assets beside PREFIX/bin; the build tree keeps a
// link at the same place to the source's assets. Throws std::filesystem::filesystem_error
// when the program's location cannot be read. The folder may be missing: callers say so.
std::filesystem::path ProgramAssetsDir();

}  // namespace lanehold
