#pragma once

#include <cstdint>
#include <string>

namespace lanehold {

namespace server {

// The rows of a store as they are kept, for moving a whole store to another database.
struct StoredAccount {
  std::string playerId;
  std::string customId;
  std::string displayName;
  std::string avatarUrl;
  int64_t dataVersion = 0;
  int64_t createdAtMillis = 0;
};

struct StoredTicket {
  std::string ticketHash;
  std::string playerId;
  int64_t expiresAtMillis = 0;
};

struct StoredTitleValue {
  std::string key;
  std::string value;
};

struct StoredPlayerValue {
  std::string playerId;
  std::string key;
  std::string value;
};

struct StoredStatistic {
  std::string playerId;
  std::string name;
  int32_t value = 0;
  int64_t updatedAtMillis = 0;
};

// Takes a store's rows, table by table in this order: accounts, tickets (oldest first), title
// data, player data, statistics (in the order their values were reached, so that ties keep
// their order).
class StoredRowSink {
 public:
  virtual ~StoredRowSink() = default;
  virtual void Add(const StoredAccount& row) = 0;
  virtual void Add(const StoredTicket& row) = 0;
  virtual void Add(const StoredTitleValue& row) = 0;
  virtual void Add(const StoredPlayerValue& row) = 0;
  virtual void Add(const StoredStatistic& row) = 0;
};

}  // namespace server

}  // namespace lanehold
