#pragma once

#include <map>
#include <string>

namespace lanehold {

// One HTTP-shaped call to the backend API.
struct TransportRequest {
  // "GET" or "POST".
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  // JSON text; empty for GET.
  std::string body;
  // The session ticket; empty for calls made without one.
  std::string sessionTicket;
};

struct TransportResponse {
  // 0 when no answer came.
  int status = 0;
  std::string body;
  // Header names in lower case.
  std::map<std::string, std::string> headers;
  // Why no answer came (status 0).
  std::string failure;
};

// How the backend client reaches a backend: over HTTP or in process. Send blocks until the
// answer is in; it runs on the client's worker thread only, one call at a time.
class BackendTransport {
 public:
  virtual ~BackendTransport() = default;
  virtual TransportResponse Send(const TransportRequest& request) = 0;
};

}  // namespace lanehold
