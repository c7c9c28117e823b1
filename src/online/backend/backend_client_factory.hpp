#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "online/backend/backend_client.hpp"

namespace lanehold {

// The game's default backend: the embedded one on dataDir/backend.sqlite, its title data
// seeded from assetsDir/config/GameConfigs.json. Throws std::runtime_error when the database
// cannot be opened.
std::unique_ptr<BackendClient> MakeEmbeddedBackendClient(const std::filesystem::path& dataDir,
                                                         const std::filesystem::path& assetsDir);

// A remote lanehold-server at `url` ("http://127.0.0.1:8787", "https://..."). Throws
// std::invalid_argument for a URL that cannot be used.
std::unique_ptr<BackendClient> MakeHttpBackendClient(const std::string& url);

}  // namespace lanehold
