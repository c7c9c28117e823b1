#pragma once

#include <memory>
#include <string>

#include "server/http_front_options.hpp"

namespace lanehold {

namespace server {

class BackendService;

// The HTTP side of the backend: reads requests within the limits of HttpFrontOptions, hands
// each to BackendService::Handle and writes the answers back in order, on a few threads that
// serve every connection asynchronously. It adds no rules of its own beyond those limits.
class HttpFront {
 public:
  // Throws std::runtime_error when the TLS files cannot be loaded or a trusted proxy is not
  // an IP address.
  HttpFront(BackendService& service, HttpFrontOptions options);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds the address and starts listening (connections queue from here on); port 0 picks a
  // free one. Returns the bound port; throws std::runtime_error when the address cannot be
  // bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop() is called (from any thread). Returns false when serving failed.
  bool Run();
  // Closes the listening socket and every connection; Run() returns within a few seconds
  // whatever the clients do.
  void Stop();
  bool IsRunning() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

}  // namespace lanehold
