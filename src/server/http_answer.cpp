/*
 * Builds a whole HTTP answer in one string: status line, headers, blank line, body.
 */
#include "server/http_answer.hpp"

#include <boost/beast/http/status.hpp>

namespace lanehold {

namespace server {

std::string AnswerBytes(const ServiceResponse& response, unsigned minorVersion, bool keepAlive) {
  const auto reason =
      boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(response.status));
  std::string out;
  out.reserve(160 + response.body.size());
  out += minorVersion == 0 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  out.append(reason.data(), reason.size());
  out += "\r\nContent-Type: application/json\r\nContent-Length: ";
  // Counts bytes, not characters; on a connection kept open this tells the client where the body
  // ends.
  out += std::to_string(response.body.size());
  out += "\r\n";
  for (const auto& [name, value] : response.headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  // HTTP/1.1 keeps connections open by default and HTTP/1.0 closes them, so only a departure from
  // the version's default is certain to need a header.
  if (!keepAlive) {
    out += "Connection: close\r\n";
  } else if (minorVersion == 0) {
    out += "Connection: keep-alive\r\n";
  }
  out += "\r\n";
  out += response.body;
  return out;
}

}  // namespace server

}  // namespace lanehold
