#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "server/service_storage.hpp"

namespace lanehold {

namespace server {

// One request to the backend, as the HTTP front or the embedded transport hands it over.
struct ServiceRequest {
  // "GET", "POST", "PUT".
  std::string method;
  // Path without the query, e.g. "/v1/player/data".
  std::string path;
  // Query parameters, already decoded.
  std::map<std::string, std::string> query;
  // Header names in lower case ("authorization", "x-admin-key").
  std::map<std::string, std::string> headers;
  std::string body;
  // Who is asking, for the flood limit ("127.0.0.1", or "embedded").
  std::string remoteAddress;
};

struct ServiceResponse {
  int status = 200;
  // JSON text.
  std::string body;
  // Extra headers, e.g. "Retry-After".
  std::map<std::string, std::string> headers;
};

struct BackendServiceOptions {
  // The store, for the constructor that opens it: a SQLite file (created with its tables when
  // missing; an older schema is brought up to date) or any location OpenServiceStorage takes
  // (server/service_storage_factory.hpp).
  std::filesystem::path databasePath;
  // The administrator's key for title-data writes over HTTP; empty disables them.
  std::string adminKey;
  std::chrono::seconds ticketLifetime = std::chrono::hours(24);
  // Live tickets per account; a login beyond them retires the oldest.
  int maxLiveTicketsPerAccount = 5;
  // Largest accepted request body; player data is limited to this.
  std::size_t maxBodyBytes = std::size_t{1024} * 1024;
  // Longest accepted avatar link.
  std::size_t maxAvatarUrlBytes = 2048;
  // Flood limit per remote address: this many requests per window, then 429.
  int rateLimitRequests = 600;
  std::chrono::seconds rateLimitWindow = std::chrono::seconds(10);
  // After this many wrong administrator keys from one address, that address is refused
  // administrator calls (429) for adminLockout, even with the right key.
  int adminKeyMaxFailures = 5;
  std::chrono::seconds adminLockout = std::chrono::minutes(15);
  // The most player-data keys and statistics one request may set.
  int maxDataKeysPerRequest = 32;
  int maxStatisticsPerRequest = 16;
  // The fastest the kill count ("KilledEnemies") may grow: kills per second of server time
  // since the last accepted value (docs/backend-api.md derives it from the battle's rules).
  int maxKillsPerSecond = 50;
  // How long a write waits for a lock held by another connection before it is refused (503).
  std::chrono::milliseconds databaseBusyTimeout = std::chrono::seconds(5);
  // The clock of the server time and of the ticket expiry: milliseconds since the Unix epoch
  // (UTC). Empty: the system clock.
  std::function<int64_t()> nowUnixMillis;
};

// The backend: accounts, session tickets, title data, player data with versions, display
// names, avatar links, server time, statistics and leaderboards, kept by a ServiceStorage.
// Handle() is safe to call from many threads at once. The endpoints are listed in
// docs/backend-api.md.
class BackendService {
 public:
  // Opens options.databasePath. Throws std::runtime_error when the store cannot be opened or
  // created.
  explicit BackendService(const BackendServiceOptions& options);
  // Serves an opened store; options.databasePath is not used.
  BackendService(std::unique_ptr<ServiceStorage> storage, BackendServiceOptions options);
  ~BackendService();
  BackendService(const BackendService&) = delete;
  BackendService& operator=(const BackendService&) = delete;

  ServiceResponse Handle(const ServiceRequest& request);

  // Administrator operations on the database itself (the server's command line).
  void SetTitleData(const std::string& key, const std::string& value);
  // Empty when the key is not set.
  std::string GetTitleData(const std::string& key);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

}  // namespace lanehold
