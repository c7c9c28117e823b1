#pragma once

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/backend_service.hpp"
#include "server/forwarded_address.hpp"
#include "server/http_request_limits.hpp"

namespace lanehold {

namespace server {

// A request body held as a string that grows as its bytes arrive: a declared length is not
// reserved before the bytes are there.
struct ArrivingStringBody {
  using value_type = std::string;

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}
    void init(const boost::optional<std::uint64_t>&, boost::beast::error_code& ec) { ec = {}; }
    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
      std::size_t n = 0;
      for (const auto b : boost::beast::buffers_range_ref(buffers)) {
        body_.append(static_cast<const char*>(b.data()), b.size());
        n += b.size();
      }
      ec = {};
      return n;
    }
    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

// Turns the bytes received on one connection into ServiceRequests, one after another
// (pipelined requests included), within HttpRequestLimits. It reads no socket: the
// connection gives it what arrived and acts on what Next() says.
class HttpRequestReader {
 public:
  enum class Event {
    NeedMore,  // nothing to do until more bytes arrive
    Continue,  // the client waits for "100 Continue" before it sends the body
    Request,   // a whole request is in: TakeRequest()
    Refused,   // answer FrontErrorAnswer(RefusalStatus()) and close the connection
  };
  // What the connection is waiting for, which decides its deadline.
  enum class Phase { Idle, Head, Body };

  // `peer` is the connection's normalised IP address; `proxies` must outlive the reader.
  HttpRequestReader(const HttpRequestLimits& limits, std::string peer,
                    const TrustedProxies& proxies);

  // Room for `n` received bytes; Commit() tells how many were stored there, before the next
  // call to Next().
  char* Prepare(std::size_t n);
  void Commit(std::size_t n);
  void Append(std::string_view bytes);

  // Parses as far as the received bytes go.
  Event Next();
  // After Event::Request: the request, ready for the service. The reader then starts on the
  // next request with the bytes already received.
  ServiceRequest TakeRequest();

  // Of the request last taken: whether the connection stays open after its answer, and its
  // HTTP minor version (0 or 1).
  bool KeepAlive() const { return keepAlive_; }
  unsigned MinorVersion() const { return minorVersion_; }
  int RefusalStatus() const { return refusal_; }
  Phase phase() const;

 private:
  using Parser = boost::beast::http::request_parser<ArrivingStringBody>;

  void StartRequest();
  Event Refuse(int status);
  // Checks the head once it is complete; returns the refusal status or 0.
  int CheckHead();

  HttpRequestLimits limits_;
  std::string peer_;
  const TrustedProxies& proxies_;
  std::optional<Parser> parser_;
  std::string buffer_;
  std::size_t consumed_ = 0;  // bytes of buffer_ the parser has taken
  std::size_t preparedAt_ = 0;
  bool headChecked_ = false;
  bool expectsContinue_ = false;
  bool keepAlive_ = true;
  unsigned minorVersion_ = 1;
  int refusal_ = 0;
};

}  // namespace server

}  // namespace lanehold
