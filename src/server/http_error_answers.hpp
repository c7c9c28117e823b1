#pragma once

#include "server/backend_service.hpp"

namespace lanehold {

namespace server {

// An answer the HTTP front makes itself (the request never reaches the service), in the
// service's error shape: {"error": code, "message": text}. Known statuses are 400, 408, 411,
// 413, 415, 417, 431, 500 and 503; any other becomes 500 internal_error.
ServiceResponse FrontErrorAnswer(int status);

}  // namespace server

}  // namespace lanehold
