#pragma once

#include <exception>
#include <filesystem>
#include <string>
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

// Runs action; what it throws is logged as an error, "<failure>: <reason>", and goes no
// further. True when the action ran through. For work at a boundary whose failure must not
// stop the frame: a save made from a button or on a backend answer.
template <class Action>
bool Attempt(std::string_view failure, Action&& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    Error(std::string(failure) + ": " + e.what());
    return false;
  }
}

void SetMinimumLevel(Level level);
// Appends to this file from now on; an empty path closes it.
void SetFile(const std::filesystem::path& path);

}  // namespace log

}  // namespace lanehold
