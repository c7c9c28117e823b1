/*
 * Derives the data folder from an environment lookup without touching the disk, and leaves
 * creating it, and rejecting the empty path that means none was found, to EnsureDataDir.
 */
#include "platform/system/data_dir.hpp"

#include "platform/environment.hpp"

#include <system_error>

namespace lanehold {

namespace fs = std::filesystem;

fs::path DefaultDataDir(const std::function<std::string(const char*)>& env) {
  // Relative values are ignored, as the base-directory convention asks.
  if (const fs::path xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) {
    return xdg / "lanehold";
  }
  if (const fs::path home = env("HOME"); !home.empty()) {
    return home / ".local" / "share" / "lanehold";
  }
  return {};
}

fs::path DefaultDataDir() {
  return DefaultDataDir(ProcessEnv);
}

void EnsureDataDir(const fs::path& dir) {
  if (dir.empty()) {
    throw fs::filesystem_error("no data folder", std::make_error_code(std::errc::invalid_argument));
  }
  fs::create_directories(dir);
  // Catches a path that exists as something other than a folder, should create_directories return
  // without an error.
  if (!fs::is_directory(dir)) {
    throw fs::filesystem_error("not a folder", dir,
                               std::make_error_code(std::errc::not_a_directory));
  }
}

}  // namespace lanehold
