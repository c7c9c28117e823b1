/*
 * Accepts client sockets, bounds how many are open and starts a connection object for each one
 * admitted, on threads that share one io_context. Bind() opens the listening socket; Run() then
 * starts the accept chain, in which OnAccept() hands a socket to Admit() and asks for the next.
 * While serving, the acceptor and its retry timer are used on one strand, and each connection on a
 * strand of its own. Stop() sets a flag under the mutex and posts the closing to the acceptor's
 * strand, while Run() waits for that flag or for its threads to end.
 */
#include "server/http_front.hpp"

#include <openssl/ssl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/forwarded_address.hpp"
#include "server/http_answer.hpp"
#include "server/http_connection.hpp"
#include "server/http_error_answers.hpp"
#include "server/open_connections.hpp"

namespace lanehold {

namespace server {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// How long Run() gives the connections to close after Stop() before it abandons them.
constexpr std::chrono::seconds kStopGrace{2};

asio::ssl::context LoadTls(const HttpFrontOptions& o) {
  if (o.tlsCertificate.empty() || o.tlsPrivateKey.empty()) {
    throw std::runtime_error("TLS needs both a certificate and a private key");
  }
  asio::ssl::context tls(asio::ssl::context::tls_server);
  tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::single_dh_use);
  boost::system::error_code ec;
  tls.use_certificate_chain_file(o.tlsCertificate.string(), ec);
  if (!ec) tls.use_private_key_file(o.tlsPrivateKey.string(), asio::ssl::context::pem, ec);
  // Both files can load and still not belong together; comparing the key with the certificate here
  // turns that into a startup error instead of failing handshakes.
  if (ec || SSL_CTX_check_private_key(tls.native_handle()) != 1) {
    throw std::runtime_error("cannot load the TLS certificate or private key");
  }
  return tls;
}

}  // namespace

struct HttpFront::Impl {
  // Members initialise in declaration order, so options is filled before proxies, open and context
  // read it. context refers into this object, which therefore must stay where it was built.
  Impl(BackendService& s, HttpFrontOptions o)
      : options(std::move(o)),
        proxies(options.trustedProxies),
        open(options.maxConnections, options.maxConnectionsPerAddress),
        context{s, options, proxies} {
    if (!options.tlsCertificate.empty() || !options.tlsPrivateKey.empty()) {
      tls.emplace(LoadTls(options));
    }
  }

  void Accept() {
    // The strand given here becomes the executor of the accepted socket. The handler itself runs
    // on the acceptor's strand, and one accept is pending at a time.
    acceptor.async_accept(asio::make_strand(io),
                          [this](const boost::system::error_code& ec, tcp::socket socket) {
                            OnAccept(ec, std::move(socket));
                          });
  }

  void OnAccept(const boost::system::error_code& ec, tcp::socket socket) {
    // The abort code alone is not enough: an accept that succeeded just before the close, or one
    // started just after it, arrives with another result, and only is_open() tells that the front
    // is stopping.
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or memory: wait a moment instead of spinning on the error.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](const boost::system::error_code& wait) {
        if (!wait) Accept();
      });
      return;
    }
    Admit(std::move(socket));
    Accept();
  }

  void Admit(tcp::socket socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    // The client may be gone already; returning destroys the socket, which closes it.
    if (ec) return;
    std::string peer = NormalisedAddress(endpoint.address().to_string());
    socket.set_option(tcp::no_delay(true), ec);
    // The place is taken before the connection is built and moves into it, so an admitted
    // connection carries its own count. The second argument is false for a trusted proxy, which is
    // bound only by the total.
    auto place = open.Open(peer, !proxies.Contains(peer));
    if (!place) return Refuse(socket);
    // The connection starts on its own strand, where all its handlers run.
    const auto strand = socket.get_executor();
    if (tls) {
      auto c = std::make_shared<HttpConnection<TlsStream>>(
          TlsStream(std::move(socket), *tls), std::move(peer), std::move(*place), context);
      // Posted because this code runs on the acceptor's strand, not the connection's. The captured
      // pointer keeps the connection alive until Start() runs.
      asio::post(strand, [c] { c->Start(); });
    } else {
      auto c = std::make_shared<HttpConnection<PlainStream>>(std::move(socket), std::move(peer),
                                                             std::move(*place), context);
      asio::post(strand, [c] { c->Start(); });
    }
  }

  // Over a bound: a plain connection gets a 503 if its send buffer takes it at once; either
  // way it is closed without waiting.
  void Refuse(tcp::socket& socket) {
    boost::system::error_code ignored;
    if (!tls) {
      // Built once and reused. Under TLS nothing is sent, since a client expecting a handshake
      // could not read a plain answer.
      static const std::string busy = AnswerBytes(FrontErrorAnswer(503), 1, false);
      socket.non_blocking(true, ignored);
      socket.write_some(asio::buffer(busy), ignored);
    }
    socket.close(ignored);
  }

  HttpFrontOptions options;
  TrustedProxies proxies;
  OpenConnections open;
  std::optional<asio::ssl::context> tls;
  // Declared after open and tls, so destroyed before them: handlers still queued here may own
  // connections that hold a place from open or a stream made with tls.
  asio::io_context io;
  // The acceptor's handlers and Stop()'s closing run on one strand.
  asio::strand<asio::io_context::executor_type> acceptStrand{asio::make_strand(io)};
  tcp::acceptor acceptor{acceptStrand};
  asio::steady_timer acceptRetry{acceptStrand};
  HttpConnectionContext context;

  // Guards stopRequested and ioRunning; running is atomic so that IsRunning() needs no lock.
  std::mutex mutex;
  std::condition_variable changed;
  // Set once and not cleared, so a stopped front cannot serve again: a later Run() returns true at
  // once.
  bool stopRequested = false;
  std::size_t ioRunning = 0;
  std::atomic<bool> running{false};
};

HttpFront::HttpFront(BackendService& service, HttpFrontOptions options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {}

// Run() has returned by now (the front is stopped or never ran); what is left of the
// connections goes with the io_context.
HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port) {
  auto& acceptor = impl_->acceptor;
  boost::system::error_code ec;
  tcp::resolver resolver(impl_->io);
  const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
  if (!ec && !found.empty()) {
    // Only the first address the name resolves to is used. In the steps below each runs only if
    // the one before it succeeded, so ec keeps the first error.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(impl_->options.listenBacklog, ec);
  }
  if (ec || found.empty()) {
    boost::system::error_code ignored;
    // Leaves the acceptor closed, which Run() checks before it serves.
    acceptor.close(ignored);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
  return acceptor.local_endpoint().port();
}

bool HttpFront::Run() {
  auto& impl = *impl_;
  const std::size_t threads = std::max<std::size_t>(1, impl.options.threads);
  {
    std::lock_guard lock(impl.mutex);
    // A Stop() that came before Run() counts as a normal stop (true); a front that was never bound
    // gives false.
    if (impl.stopRequested || !impl.acceptor.is_open()) return impl.stopRequested;
    // Set to the full number before any thread exists, or the wait below could see 0 and take it
    // for a failure.
    impl.ioRunning = threads;
    impl.running = true;
  }
  // Gives the io_context work before the threads enter run(), which returns at once when there is
  // none.
  impl.Accept();
  std::vector<std::thread> io;
  for (std::size_t i = 0; i < threads; ++i) {
    io.emplace_back([&impl] {
      // An exception from a handler leaves run(), so the thread enters it again; a normal return
      // means the io_context was stopped or has no work left.
      while (true) {
        try {
          impl.io.run();
          break;
        } catch (const std::exception& e) {
          // One connection's failure (out of memory, say) ends that connection only.
          std::cerr << "lanehold-server: a connection failed: " << e.what() << "\n";
        }
      }
      std::lock_guard lock(impl.mutex);
      --impl.ioRunning;
      impl.changed.notify_all();
    });
  }
  bool stopped;
  {
    std::unique_lock lock(impl.mutex);
    impl.changed.wait(lock, [&] { return impl.stopRequested || impl.ioRunning == 0; });
    stopped = impl.stopRequested;
    // Once the connections have closed, the io_context runs out of work and the threads end by
    // themselves, so a quiet stop takes less than the full grace.
    if (stopped) impl.changed.wait_for(lock, kStopGrace, [&] { return impl.ioRunning == 0; });
  }
  // Drops handlers that have not started. One already running still finishes, and join() waits for
  // it.
  impl.io.stop();
  for (auto& t : io) t.join();
  impl.running = false;
  return stopped;
}

void HttpFront::Stop() {
  auto& impl = *impl_;
  {
    std::lock_guard lock(impl.mutex);
    if (impl.stopRequested) return;
    impl.stopRequested = true;
  }
  impl.changed.notify_all();
  // The acceptor may be in use on another thread, so it is touched only on its strand. It closes
  // before CloseAll(), so no connection is admitted after the sweep.
  asio::post(impl.acceptStrand, [&impl] {
    boost::system::error_code ignored;
    impl.acceptor.close(ignored);
    impl.acceptRetry.cancel();
    impl.open.CloseAll();
  });
}

bool HttpFront::IsRunning() const {
  return impl_->running;
}

}  // namespace server

}  // namespace lanehold
