#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "server/http_request_limits.hpp"

namespace lanehold {

namespace server {

struct HttpFrontOptions {
  HttpRequestLimits limits;
  // The whole request head, from its first byte; a head still incomplete then gets 408.
  std::chrono::seconds headerTimeout{10};
  // The whole body once the head is in, and the whole answer once it is written.
  std::chrono::seconds bodyTimeout{30};
  // How long a keep-alive connection may wait for its next request.
  std::chrono::seconds keepAliveTimeout{30};
  // Open connections in all and from one address (a trusted proxy is bound only by the
  // total); one more is answered 503 and closed.
  std::size_t maxConnections = 10000;
  std::size_t maxConnectionsPerAddress = 128;
  // Connections the kernel completes and queues while none is being accepted.
  int listenBacklog = 1024;
  // Threads that read and write every connection and run the service's requests (its SQLite
  // work). A connection holds one only while the service works on its request, never while
  // its client sends, reads or waits. More threads help only when requests spend long in the
  // database; for short requests two answer the most per second.
  std::size_t threads = 2;
  // Peers whose right-most X-Forwarded-For entry names the client (IP addresses).
  std::vector<std::string> trustedProxies;
  // Both set: serve HTTPS with this certificate chain and private key (PEM files).
  std::filesystem::path tlsCertificate;
  std::filesystem::path tlsPrivateKey;
};

}  // namespace server

}  // namespace lanehold
