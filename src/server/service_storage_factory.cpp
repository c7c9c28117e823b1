#include "server/service_storage_factory.hpp"

#include <stdexcept>
#include <string_view>

#include "server/postgres_storage.hpp"
#include "server/sqlite_storage.hpp"

namespace lanehold {

namespace server {
namespace {

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// The SQLite file of a location that is not PostgreSQL's.
std::string SqlitePath(std::string_view location) {
  constexpr std::string_view kPrefix = "sqlite:";
  if (location.starts_with(kPrefix)) location.remove_prefix(kPrefix.size());
  if (location.empty()) throw std::runtime_error("the database location names no file");
  return std::string(location);
}

}  // namespace

std::unique_ptr<ServiceStorage> OpenServiceStorage(const std::string& location,
                                                   const StorageOpenOptions& options) {
  if (IsPostgresLocation(location)) {
    // Its tables are made, or its schema checked, when it opens.
    return std::make_unique<PostgresStorage>(location, options.poolSize);
  }
  return std::make_unique<SqliteStorage>(SqlitePath(location), options.busyTimeout,
                                         options.olderSchema);
}

SchemaMigration MigrateServiceStorage(const std::string& location,
                                      std::chrono::milliseconds busyTimeout) {
  if (IsPostgresLocation(location)) {
    throw std::runtime_error(
        "migrate is for SQLite files: a PostgreSQL database gets its tables, or has its schema "
        "checked, when the server opens it");
  }
  return SqliteStorage(SqlitePath(location), busyTimeout, OlderSchema::Upgrade).SchemaOnOpen();
}

}  // namespace server

}  // namespace lanehold
