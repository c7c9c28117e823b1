#pragma once

#include <filesystem>
#include <memory>

#include "online/backend/backend_transport.hpp"

namespace lanehold {

namespace server {
class BackendService;
}

// The backend inside the game's own process: the server's service code on a SQLite file in
// the data folder, so the game runs fully on one machine with no setup.
class EmbeddedBackendTransport final : public BackendTransport {
 public:
  static constexpr const char* kDatabaseFileName = "backend.sqlite";

  // Opens (or creates) dataDir/backend.sqlite. A database without a configuration version
  // gets its title data from the shipped configuration document: "CF" its text, "VER" its
  // integer "version" member when it has one, else 1. Throws std::runtime_error when the
  // database cannot be opened.
  EmbeddedBackendTransport(const std::filesystem::path& dataDir,
                           const std::filesystem::path& assetsDir);
  ~EmbeddedBackendTransport() override;

  TransportResponse Send(const TransportRequest& request) override;

  server::BackendService& Service() { return *service_; }

 private:
  std::unique_ptr<server::BackendService> service_;
};

}  // namespace lanehold
