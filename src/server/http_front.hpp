#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace lanehold {

namespace server {

class BackendService;

struct HttpFrontOptions {
  // Larger bodies are refused with 413 before they are read.
  std::size_t maxBodyBytes = std::size_t{1024} * 1024;
  // Worker threads; each open keep-alive connection holds one while it waits.
  std::size_t threads = 32;
  // Both set: serve HTTPS with this certificate chain and private key (PEM files).
  std::filesystem::path tlsCertificate;
  std::filesystem::path tlsPrivateKey;
};

// The HTTP side of the backend: turns each request into a ServiceRequest, hands it to
// BackendService::Handle and writes the answer back. It adds no rules of its own.
class HttpFront {
 public:
  // Throws std::runtime_error when the TLS files cannot be loaded.
  HttpFront(BackendService& service, HttpFrontOptions options);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds the address; port 0 picks a free one. Returns the bound port; throws
  // std::runtime_error when the address cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop() is called (from any thread). Returns false when serving failed.
  bool Run();
  void Stop();
  bool IsRunning() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

}  // namespace lanehold
