#pragma once

// Writing a stored file so that a crash, a kill or a full disk at any moment leaves either
// the old file or the new one whole: the bytes go to a temporary file beside it, are flushed
// to the disk, and the temporary file is renamed over the old one. The old file is kept as
// "<name>.bak" first, so one earlier good copy always survives.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lanehold {

// A file that cannot be read, written or moved; the message names the path and the cause.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<path>.bak" and "<path>.tmp".
std::filesystem::path BackupPathOf(const std::filesystem::path& path);
std::filesystem::path TempPathOf(const std::filesystem::path& path);

// The whole file, or nothing when it does not exist. Throws SaveFileError when it exists but
// cannot be read.
std::optional<std::string> ReadSaveFile(const std::filesystem::path& path);

// Replaces the file with `bytes` as described above. When keepBackup is set and the file
// exists, it becomes the backup (an older backup is replaced). Throws SaveFileError; on any
// failure the file at `path` is untouched.
void WriteSaveFile(const std::filesystem::path& path, std::string_view bytes,
                   bool keepBackup = true);

// Renames a damaged file to "<path>.corrupt-<stamp>" (with "-2", "-3"... when taken) and
// returns the new path. Nothing is deleted. Throws SaveFileError.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view stamp);

}  // namespace lanehold
