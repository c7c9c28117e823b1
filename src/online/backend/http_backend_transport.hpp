#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "online/backend/backend_transport.hpp"

namespace httplib {
class Client;
}

namespace lanehold {

// Talks to a lanehold-server over HTTP or HTTPS.
class HttpBackendTransport final : public BackendTransport {
 public:
  struct Timeouts {
    std::chrono::seconds connect{5};
    std::chrono::seconds read{10};
    std::chrono::seconds write{10};
  };

  // `url` is "http://host:port" or "https://host[:port]", with no path. Throws
  // std::invalid_argument for anything else.
  HttpBackendTransport(const std::string& url, Timeouts timeouts);
  explicit HttpBackendTransport(const std::string& url) : HttpBackendTransport(url, Timeouts{}) {}
  ~HttpBackendTransport() override;

  TransportResponse Send(const TransportRequest& request) override;

 private:
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace lanehold
