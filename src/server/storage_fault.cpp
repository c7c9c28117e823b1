/*
 * Sorts failed SQLite calls by result code into faults that may pass and other errors, and throws
 * the exception type that matches.
 */
#include "server/storage_fault.hpp"

#include <sqlite3.h>

namespace lanehold {

namespace server {

bool IsStorageFault(int sqliteResultCode) {
  // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ, 266, masks to 10,
  // SQLITE_IOERR.
  switch (sqliteResultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

void ThrowDatabaseError(int sqliteResultCode, const std::string& doing, const char* sqliteMessage) {
  const std::string message = doing + ": " + (sqliteMessage ? sqliteMessage : "unknown error") +
                              " (" + sqlite3_errstr(sqliteResultCode) + ")";
  if (IsStorageFault(sqliteResultCode)) throw StorageUnavailable(message);
  throw std::runtime_error(message);
}

}  // namespace server

}  // namespace lanehold
