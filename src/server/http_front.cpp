#include "server/http_front.hpp"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "server/backend_service.hpp"

namespace lanehold {

namespace server {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string StatusCode(int status) {
  switch (status) {
    case 400:
      return "invalid_request";
    case 404:
      return "not_found";
    case 405:
      return "method_not_allowed";
    case 413:
      return "payload_too_large";
    case 414:
      return "uri_too_long";
    default:
      return "http_error";
  }
}

}  // namespace

struct HttpFront::Impl {
  BackendService& service;
  HttpFrontOptions options;
  std::unique_ptr<httplib::Server> server;

  void Serve(const httplib::Request& req, httplib::Response& res) {
    ServiceRequest request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [name, value] : req.params) request.query.emplace(name, value);
    for (const auto& [name, value] : req.headers) request.headers.emplace(Lower(name), value);
    request.body = req.body;
    request.remoteAddress = req.remote_addr;
    ServiceResponse response = service.Handle(request);
    res.status = response.status;
    for (const auto& [name, value] : response.headers) res.set_header(name, value);
    res.set_content(response.body, "application/json");
  }
};

HttpFront::HttpFront(BackendService& service, HttpFrontOptions options)
    : impl_(new Impl{service, std::move(options), nullptr}) {
  auto& o = impl_->options;
  if (!o.tlsCertificate.empty() || !o.tlsPrivateKey.empty()) {
    if (o.tlsCertificate.empty() || o.tlsPrivateKey.empty()) {
      throw std::runtime_error("TLS needs both a certificate and a private key");
    }
    auto tls = std::make_unique<httplib::SSLServer>(o.tlsCertificate.string().c_str(),
                                                    o.tlsPrivateKey.string().c_str());
    if (!tls->is_valid()) {
      throw std::runtime_error("cannot load the TLS certificate or private key");
    }
    impl_->server = std::move(tls);
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  auto& server = *impl_->server;
  const std::size_t threads = std::max<std::size_t>(1, o.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(o.maxBodyBytes);
  server.set_keep_alive_max_count(1000);
  // Small answers go out at once instead of waiting for the peer's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  auto serve = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->Serve(req, res);
  };
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Patch(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);
  // Answers that the library makes itself (an oversized body, a malformed request) get the
  // same JSON error shape as the service's own.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string code = StatusCode(res.status);
        res.set_content("{\"error\":\"" + code + "\",\"message\":\"the request was refused (" +
                            std::to_string(res.status) + ")\"}",
                        "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
}

HttpFront::~HttpFront() {
  Stop();
}

int HttpFront::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? impl_->server->bind_to_any_port(host)
                              : (impl_->server->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
  return bound;
}

bool HttpFront::Run() {
  return impl_->server->listen_after_bind();
}

void HttpFront::Stop() {
  if (impl_ && impl_->server) impl_->server->stop();
}

bool HttpFront::IsRunning() const {
  return impl_->server->is_running();
}

}  // namespace server

}  // namespace lanehold
