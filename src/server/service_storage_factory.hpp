#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "server/service_storage.hpp"

namespace lanehold {

namespace server {

struct StorageOpenOptions {
  // How long a write waits for a lock held by another connection before it is refused.
  std::chrono::milliseconds busyTimeout = std::chrono::seconds(5);
  OlderSchema olderSchema = OlderSchema::Upgrade;
  // PostgreSQL: the most connections the store keeps open.
  int poolSize = 8;
};

// Whether a location names a PostgreSQL database ("postgresql://…" or "postgres://…").
bool IsPostgresLocation(std::string_view location);
// The SQLite file of any other location: "sqlite:PATH" or a bare PATH. Throws
// std::runtime_error when it names no file.
std::string SqlitePath(std::string_view location);

// Opens the store a location names: "sqlite:PATH" or a bare PATH (a SQLite file, created with
// its tables when missing; ":memory:" for a private in-memory one), or a "postgresql://…"
// connection string. Throws std::runtime_error when the store cannot be opened or its schema
// is refused (server/sqlite_storage.hpp).
std::unique_ptr<ServiceStorage> OpenServiceStorage(const std::string& location,
                                                   const StorageOpenOptions& options = {});

// Creates the store's tables, or brings an older schema up to date, in one transaction; a
// newer schema is refused. Returns what it did. Several servers may share a PostgreSQL
// database: they refuse an older schema until this has run.
SchemaMigration MigrateServiceStorage(
    const std::string& location, std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));

}  // namespace server

}  // namespace lanehold
