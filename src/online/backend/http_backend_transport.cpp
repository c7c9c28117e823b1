/*
 * Sends backend calls to a remote server through one httplib client that lives as long as the
 * transport. The constructor checks the URL and sets the timeouts once; Send then maps a request
 * to a GET or POST and brings the outcome into a TransportResponse, using status 0 and a failure
 * text when there is no answer.
 */
#include "online/backend/http_backend_transport.hpp"

#include <httplib.h>

#include <cctype>
#include <stdexcept>

namespace lanehold {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "http://host:port" without the trailing slash; throws for a URL we cannot use.
std::string CheckedOrigin(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) {
    throw std::invalid_argument("backend URL needs http:// or https://: " + url);
  }
  const std::string scheme = Lower(url.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") {
    throw std::invalid_argument("backend URL needs http:// or https://: " + url);
  }
  const std::string rest = url.substr(schemeEnd + 3);
  if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) {
    throw std::invalid_argument("backend URL must be scheme://host[:port] only: " + url);
  }
  return url;
}

}  // namespace

HttpBackendTransport::HttpBackendTransport(const std::string& url, Timeouts timeouts)
    : client_(std::make_unique<httplib::Client>(CheckedOrigin(url))) {
  if (!client_->is_valid()) throw std::invalid_argument("backend URL cannot be used: " + url);
  client_->set_connection_timeout(timeouts.connect);
  client_->set_read_timeout(timeouts.read);
  client_->set_write_timeout(timeouts.write);
  client_->set_keep_alive(true);
  // A request's header and body go out without waiting for the server's acknowledgement.
  client_->set_tcp_nodelay(true);
}

HttpBackendTransport::~HttpBackendTransport() = default;

TransportResponse HttpBackendTransport::Send(const TransportRequest& request) {
  httplib::Headers headers;
  if (!request.sessionTicket.empty()) {
    headers.emplace("Authorization", "Bearer " + request.sessionTicket);
  }
  // Starts as an error without a response; GET and POST overwrite it, and other methods return
  // before it is read.
  httplib::Result result{nullptr, httplib::Error::Unknown};
  if (request.method == "GET") {
    httplib::Params params(request.query.begin(), request.query.end());
    result = client_->Get(httplib::append_query_params(request.path, params), headers);
  } else if (request.method == "POST") {
    result = client_->Post(request.path, headers, request.body, "application/json");
  } else {
    return TransportResponse{0, {}, {}, "unsupported method " + request.method};
  }
  TransportResponse response;
  // Tests for an answer, not for success: a 404 or 500 passes and keeps its status.
  if (!result) {
    response.failure = "backend unreachable: " + httplib::to_string(result.error());
    return response;
  }
  response.status = result->status;
  response.body = result->body;
  // A header sent more than once collapses into one entry.
  for (const auto& [name, value] : result->headers) response.headers[Lower(name)] = value;
  return response;
}

}  // namespace lanehold
