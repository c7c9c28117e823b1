/*
 * Chooses the database behind a location string: a PostgreSQL URL goes whole to PostgresStorage,
 * and everything else is taken as a SQLite file. Opening and migrating go through the same two
 * helpers, so both read a location alike.
 */
#include "server/service_storage_factory.hpp"

#include <stdexcept>
#include <string_view>

#include "server/postgres_storage.hpp"
#include "server/sqlite_storage.hpp"

namespace lanehold {

namespace server {

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string SqlitePath(std::string_view location) {
  constexpr std::string_view kPrefix = "sqlite:";
  // Taken off once at most: "sqlite:game.db" gives "game.db", and "sqlite:" alone is refused below
  // just like an empty location.
  if (location.starts_with(kPrefix)) location.remove_prefix(kPrefix.size());
  if (location.empty()) throw std::runtime_error("the database location names no file");
  return std::string(location);
}

std::unique_ptr<ServiceStorage> OpenServiceStorage(const std::string& location,
                                                   const StorageOpenOptions& options) {
  if (IsPostgresLocation(location)) {
    return std::make_unique<PostgresStorage>(location, options.poolSize, options.olderSchema);
  }
  return std::make_unique<SqliteStorage>(SqlitePath(location), options.busyTimeout,
                                         options.olderSchema);
}

SchemaMigration MigrateServiceStorage(const std::string& location,
                                      std::chrono::milliseconds busyTimeout) {
  if (IsPostgresLocation(location)) return PostgresStorage::Migrate(location);
  // Opening with Upgrade does the migration; the temporary store closes again after its result is
  // copied out.
  return SqliteStorage(SqlitePath(location), busyTimeout, OlderSchema::Upgrade).SchemaOnOpen();
}

}  // namespace server

}  // namespace lanehold
