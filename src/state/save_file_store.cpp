#include "state/save_file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lanehold {

namespace fs = std::filesystem;

namespace {

std::string Why(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::strerror(err);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error that close may carry (a delayed write failure).
  int Close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SaveFileError(Why("cannot write", path, errno));
    }
    done += static_cast<size_t>(n);
  }
}

// Writes a whole new file and flushes it to the disk.
void WriteDurably(const fs::path& path, std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw SaveFileError(Why("cannot create", path, errno));
  WriteAll(fd.get(), bytes, path);
  if (::fsync(fd.get()) != 0) throw SaveFileError(Why("cannot flush", path, errno));
  if (fd.Close() != 0) throw SaveFileError(Why("cannot close", path, errno));
}

// Makes the renames in the folder durable too. A folder that cannot be flushed (some file
// systems refuse) still holds the renamed files, so this is best effort.
void SyncFolder(const fs::path& file) {
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

void RemoveIfThere(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw SaveFileError(Why("cannot remove", path, errno));
  }
}

// The backup gets the current file's content under a second name. A hard link costs nothing
// and never exposes a half-copied file; where links are refused, a durable copy does.
void KeepBackup(const fs::path& path) {
  const fs::path backup = BackupPathOf(path);
  const fs::path staging = backup.string() + ".tmp";
  RemoveIfThere(staging);
  if (::link(path.c_str(), staging.c_str()) != 0) {
    if (errno == ENOENT) return;  // nothing to keep
    const auto current = ReadSaveFile(path);
    if (!current) return;
    WriteDurably(staging, *current);
  }
  if (::rename(staging.c_str(), backup.c_str()) != 0) {
    const int err = errno;
    ::unlink(staging.c_str());
    throw SaveFileError(Why("cannot keep the backup", backup, err));
  }
}

}  // namespace

fs::path BackupPathOf(const fs::path& path) {
  return path.string() + ".bak";
}

fs::path TempPathOf(const fs::path& path) {
  return path.string() + ".tmp";
}

std::optional<std::string> ReadSaveFile(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw SaveFileError(Why("cannot open", path, errno));
  }
  std::string out;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SaveFileError(Why("cannot read", path, errno));
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

void WriteSaveFile(const fs::path& path, std::string_view bytes, bool keepBackup) {
  const fs::path temp = TempPathOf(path);
  try {
    WriteDurably(temp, bytes);
    if (keepBackup) KeepBackup(path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw SaveFileError(Why("cannot replace", path, err));
  }
  SyncFolder(path);
}

fs::path MoveAside(const fs::path& path, std::string_view stamp) {
  const std::string base = path.string() + ".corrupt-" + std::string(stamp);
  fs::path target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    throw SaveFileError(Why("cannot move aside", path, errno));
  }
  SyncFolder(target);
  return target;
}

}  // namespace lanehold
