/*
 * Builds a backend client from a transport, in process or over HTTP, wrapped in a
 * QueuedBackendClient that takes ownership of it. The transport is built first, so an exception
 * from its constructor leaves before a worker thread starts.
 */
#include "online/backend/backend_client_factory.hpp"

#include "online/backend/embedded_backend_transport.hpp"
#include "online/backend/http_backend_transport.hpp"
#include "online/backend/queued_backend_client.hpp"

namespace lanehold {

std::unique_ptr<BackendClient> MakeEmbeddedBackendClient(const std::filesystem::path& dataDir,
                                                         const std::filesystem::path& assetsDir) {
  return std::make_unique<QueuedBackendClient>(
      std::make_unique<EmbeddedBackendTransport>(dataDir, assetsDir));
}

std::unique_ptr<BackendClient> MakeHttpBackendClient(const std::string& url) {
  return std::make_unique<QueuedBackendClient>(std::make_unique<HttpBackendTransport>(url));
}

}  // namespace lanehold
