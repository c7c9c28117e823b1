/*
 * Builds the answers for requests the front turns away, from fixed literals picked by status. The
 * code and message start as those of an internal error, and a matching case replaces both. They
 * are joined into the JSON without escaping, so a new text must hold no quote, backslash or
 * control character.
 */
#include "server/http_error_answers.hpp"

#include <string>

namespace lanehold {

namespace server {

ServiceResponse FrontErrorAnswer(int status) {
  const char* code = "internal_error";
  const char* message = "the server could not complete the request";
  switch (status) {
    case 400:
      code = "invalid_request";
      message = "the request is not well-formed HTTP";
      break;
    case 408:
      code = "request_timeout";
      message = "the request did not arrive in time";
      break;
    case 411:
      code = "length_required";
      message = "the request needs a Content-Length or chunked body";
      break;
    case 413:
      code = "payload_too_large";
      message = "the request body is too large";
      break;
    case 415:
      code = "unsupported_encoding";
      message = "compressed request bodies are not accepted";
      break;
    case 417:
      code = "expectation_failed";
      message = "only the expectation 100-continue is supported";
      break;
    case 431:
      code = "headers_too_large";
      message = "the request head has too many or too large header fields";
      break;
    case 503:
      code = "server_busy";
      message = "too many open connections; try again later";
      break;
    default:
      // A status without a case, say 404, goes out as 500 so that it agrees with the texts set at
      // the top.
      status = 500;
      break;
  }
  return ServiceResponse{
      status, std::string("{\"error\":\"") + code + "\",\"message\":\"" + message + "\"}", {}};
}

}  // namespace server

}  // namespace lanehold
