/*
 * Writes log lines to stderr and, when one is open, to a file. One sink holds the level, the file
 * and the mutex that the functions lock before touching either.
 */
#include "util/log.hpp"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace lanehold {

namespace log {
namespace {
struct Sink {
  std::mutex mutex;
  Level minimum = Level::Info;
  std::ofstream file;
};
Sink& TheSink() {
  // Built on first use, so logging from another file's static initialiser also finds a ready sink.
  static Sink sink;
  return sink;
}
const char* Name(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Write(Level level, std::string_view message) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);  // the backend worker thread logs too
  // The minimum filters stderr alone; the file gets lines of every level.
  if (level >= sink.minimum) {
    std::fprintf(stderr, "[%s] %.*s\n", Name(level), static_cast<int>(message.size()),
                 message.data());
  }
  if (sink.file.is_open()) {
    sink.file << '[' << Name(level) << "] " << message << '\n';
    // Flushed per line so that the last lines survive a crash.
    sink.file.flush();
  }
}

void SetMinimumLevel(Level level) {
  std::lock_guard lock(TheSink().mutex);
  TheSink().minimum = level;
}

void SetFile(const std::filesystem::path& path) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.file.close();
  if (!path.empty()) sink.file.open(path, std::ios::app);
}

}  // namespace log

}  // namespace lanehold
