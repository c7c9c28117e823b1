#pragma once

#include <stdexcept>
#include <string>

namespace lanehold {

namespace server {

// The database could not complete an operation for a reason that may pass: the disk is full,
// a file refuses writes, an I/O error, or another process holds the lock for longer than the
// busy timeout. Nothing of the failed operation is stored; the same request may succeed later.
// Other database errors stay std::runtime_error: they point to a fault of the program.
class StorageUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for the SQLite result codes (primary or extended) that StorageUnavailable stands for.
bool IsStorageFault(int sqliteResultCode);

// Throws StorageUnavailable or std::runtime_error for a failed SQLite call, with what was
// being done and SQLite's message.
[[noreturn]] void ThrowDatabaseError(int sqliteResultCode, const std::string& doing,
                                     const char* sqliteMessage);

}  // namespace server

}  // namespace lanehold
