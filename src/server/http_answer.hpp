#pragma once

#include <string>

#include "server/backend_service.hpp"

namespace lanehold {

namespace server {

// The bytes of an HTTP/1.`minorVersion` answer carrying `response` as application/json.
// Without `keepAlive` it tells the client that the connection closes.
std::string AnswerBytes(const ServiceResponse& response, unsigned minorVersion, bool keepAlive);

// What a client that sent "Expect: 100-continue" waits for before it sends the body.
inline constexpr const char* kContinueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace server

}  // namespace lanehold
