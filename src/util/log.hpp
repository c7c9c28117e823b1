#pragma once

#include <filesystem>
#include <string_view>

namespace lanehold {

namespace log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The game's debug console: lines go to stderr (from the minimum level on) and, once a
// file is set, to the log file in the data directory. Secrets never go through here.
void Write(Level level, std::string_view message);
inline void Debug(std::string_view m) {
  Write(Level::Debug, m);
}
inline void Info(std::string_view m) {
  Write(Level::Info, m);
}
inline void Warning(std::string_view m) {
  Write(Level::Warning, m);
}
inline void Error(std::string_view m) {
  Write(Level::Error, m);
}

void SetMinimumLevel(Level level);
// Appends to this file from now on; an empty path closes it.
void SetFile(const std::filesystem::path& path);

}  // namespace log

}  // namespace lanehold
