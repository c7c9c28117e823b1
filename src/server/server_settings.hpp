#pragma once

#include <filesystem>
#include <string>

#include "server/backend_service.hpp"
#include "server/http_front.hpp"

namespace lanehold {

namespace server {

// The server's settings file, a JSON object; every member is optional:
//   "adminKey": string, "ticketLifetimeHours": integer 1-8760,
//   "rateLimitRequests": integer >= 1, "rateLimitWindowSeconds": integer >= 1,
//   "maxBodyBytes": integer >= 1024, "threads": integer 1-1024 (see HttpFrontOptions),
//   "maxHeaderBytes": integer 1024-1048576,
//   "maxHeaderCount": integer 8-10000, "headerTimeoutSeconds", "bodyTimeoutSeconds",
//   "keepAliveTimeoutSeconds": integers 1-3600, "maxConnections",
//   "maxConnectionsPerAddress": integers 1-1000000, "listenBacklog": integer 1-65535,
//   "trustedProxies": array of IP addresses,
//   "maxTicketsPerAccount": integer 1-1000, "adminKeyMaxFailures": integer 1-1000,
//   "adminLockoutSeconds": integer 1-604800, "maxDataKeysPerRequest": integer 1-10000,
//   "maxStatisticsPerRequest": integer 1-10000, "maxKillsPerSecond": integer 1-1000000,
//   "databaseBusyTimeoutMillis": integer 0-600000.
// Unknown members are refused, so a misspelt setting is not silently ignored.
struct ServerSettings {
  BackendServiceOptions service;
  HttpFrontOptions http;
};

// Reads the settings file into settings (members absent from the file keep their values).
// Throws std::runtime_error naming the file and the fault.
void LoadServerSettings(const std::filesystem::path& file, ServerSettings& settings);

}  // namespace server

}  // namespace lanehold
