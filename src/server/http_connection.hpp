#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "server/forwarded_address.hpp"
#include "server/http_front_options.hpp"
#include "server/http_request_reader.hpp"
#include "server/open_connections.hpp"

namespace lanehold {

namespace server {

class BackendService;

// What the connections of one front share; it outlives them all.
struct HttpConnectionContext {
  BackendService& service;
  const HttpFrontOptions& options;
  const TrustedProxies& proxies;
};

using PlainStream = boost::asio::ip::tcp::socket;
using TlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

// One client connection, plain or TLS: reads requests through an HttpRequestReader under
// the head, body and keep-alive deadlines, has the service answer them one at a time and
// writes the answers back in order. Every handler runs on the socket's strand.
template <typename Stream>
class HttpConnection : public ClosableConnection,
                       public std::enable_shared_from_this<HttpConnection<Stream>> {
 public:
  HttpConnection(Stream stream, std::string peer, OpenConnections::Place place,
                 const HttpConnectionContext& context);
  // Call on the socket's strand.
  void Start();
  // Ends the connection now; safe from any thread.
  void Close() override;

 private:
  using Clock = std::chrono::steady_clock;

  void Read();
  void OnRead(const boost::system::error_code& ec, std::size_t n);
  void Process();
  void Handle(const ServiceRequest& request);
  void Write(std::string bytes, bool thenClose);
  void OnTimeout();
  // Sets the connection's deadline; Wait() keeps one timer wait pending for it.
  void Arm(Clock::time_point deadline);
  void Wait();
  // After the last answer: tells the client, discards what it still sends for a moment (so
  // the answer is not lost to a reset), then closes.
  void FinishAndClose();
  void Discard();
  void CloseNow();

  Stream stream_;
  boost::asio::steady_timer timer_;
  OpenConnections::Place place_;
  const HttpConnectionContext& context_;
  HttpRequestReader reader_;
  // The phase whose deadline the timer holds; none while the service works on a request.
  std::optional<HttpRequestReader::Phase> armedFor_;
  Clock::time_point deadline_;
  bool waiting_ = false;
  std::string out_;
  std::unique_ptr<char[]> discard_;
  std::size_t discarded_ = 0;
  bool reading_ = false;
  bool lingering_ = false;
  bool timedOut_ = false;
  bool closed_ = false;
};

extern template class HttpConnection<PlainStream>;
extern template class HttpConnection<TlsStream>;

}  // namespace server

}  // namespace lanehold
