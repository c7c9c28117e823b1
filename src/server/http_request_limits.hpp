#pragma once

#include <cstddef>

namespace lanehold {

namespace server {

// What one HTTP request may hold. Each is enforced while the request is read, so nothing
// beyond it is ever kept in memory.
struct HttpRequestLimits {
  // The body, whatever its framing; a larger declared length is refused before any of it is
  // read.
  std::size_t maxBodyBytes = std::size_t{1024} * 1024;
  // The request line and the header fields together.
  std::size_t maxHeaderBytes = std::size_t{16} * 1024;
  std::size_t maxHeaderCount = 100;
};

}  // namespace server

}  // namespace lanehold
