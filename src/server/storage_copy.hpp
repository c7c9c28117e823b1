#pragma once

#include <ostream>
#include <string>

namespace lanehold {

namespace server {

struct StorageCopyOptions {
  // Empty the target first instead of refusing one that already holds a game.
  bool replace = false;
  // Where the lines of progress go ("copied 20000 player data values", ...), each flushed as
  // it is written; nowhere when null.
  std::ostream* progress = nullptr;
};

// Moves a self-hosted game from a SQLite file (sqlite:PATH or a bare PATH) to a PostgreSQL
// database (postgresql://…): every table, written in one transaction on the target, so that a
// failure leaves the target as it was. Player ids, data versions, session tickets and the
// order of the leaderboards' ties come across unchanged. The source must be of this build's
// schema, and is only read. Throws std::runtime_error naming the fault.
void CopyServiceStorage(const std::string& from, const std::string& to,
                        const StorageCopyOptions& options);

}  // namespace server

}  // namespace lanehold
