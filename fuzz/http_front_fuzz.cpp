// Feeds raw bytes to the HTTP front's request reader as one connection would receive them,
// in pieces whose sizes the input chooses, and turns whatever it yields into requests and
// answers. Links lanehold_service.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/forwarded_address.hpp"
#include "server/http_answer.hpp"
#include "server/http_error_answers.hpp"
#include "server/http_request_reader.hpp"

namespace {

using lanehold::server::HttpRequestReader;

// Small limits, so the fuzzer reaches them.
lanehold::server::HttpRequestLimits Limits() {
  lanehold::server::HttpRequestLimits limits;
  limits.maxBodyBytes = 4096;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaderCount = 16;
  return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lanehold::server::TrustedProxies proxies({"127.0.0.1"});
  // The first byte chooses the piece size (1 to 256), so the same bytes are also tried split
  // at every kind of boundary.
  if (size == 0) return 0;
  const std::size_t piece = std::size_t{data[0]} + 1;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  HttpRequestReader reader(Limits(), "127.0.0.1", proxies);
  while (!input.empty()) {
    const std::size_t n = input.size() < piece ? input.size() : piece;
    reader.Append(input.substr(0, n));
    input.remove_prefix(n);
    for (bool more = true; more;) {
      switch (reader.Next()) {
        case HttpRequestReader::Event::NeedMore:
          more = false;
          break;
        case HttpRequestReader::Event::Continue:
          break;
        case HttpRequestReader::Event::Request: {
          const auto request = reader.TakeRequest();
          lanehold::server::ServiceResponse echo{200, request.body, {}};
          lanehold::server::AnswerBytes(echo, reader.MinorVersion(), reader.KeepAlive());
          break;
        }
        case HttpRequestReader::Event::Refused:
          lanehold::server::AnswerBytes(lanehold::server::FrontErrorAnswer(reader.RefusalStatus()),
                                        1, false);
          return 0;
      }
    }
    (void)reader.phase();
  }
  return 0;
}
