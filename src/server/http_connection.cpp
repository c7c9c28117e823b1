#include "server/http_connection.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/stream_traits.hpp>

#include <type_traits>

#include "server/backend_service.hpp"
#include "server/http_answer.hpp"
#include "server/http_error_answers.hpp"

namespace lanehold {

namespace server {
namespace {

namespace asio = boost::asio;

// Bytes asked of the socket per read.
constexpr std::size_t kReadSize = 8192;
// After a closing answer: how long, and how much, the client's further bytes are discarded.
constexpr std::chrono::seconds kLingerTime{1};
constexpr std::size_t kLingerBytes = std::size_t{1} << 20;

}  // namespace

template <typename Stream>
HttpConnection<Stream>::HttpConnection(Stream stream, std::string peer,
                                       OpenConnections::Place place,
                                       const HttpConnectionContext& context)
    : stream_(std::move(stream)),
      timer_(stream_.get_executor()),
      place_(std::move(place)),
      context_(context),
      reader_(context.options.limits, std::move(peer), context.proxies) {}

template <typename Stream>
void HttpConnection<Stream>::Start() {
  place_.Attach(this->weak_from_this());
  // The first request gets the head's deadline from the start: a client that connects and
  // says nothing does not hold its place for a keep-alive wait.
  Arm(Clock::now() + context_.options.headerTimeout);
  armedFor_ = HttpRequestReader::Phase::Idle;
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = this->shared_from_this()](const boost::system::error_code& ec) {
                              if (ec || self->closed_) return self->CloseNow();
                              self->Read();
                            });
  } else {
    Read();
  }
}

template <typename Stream>
void HttpConnection<Stream>::Close() {
  asio::post(stream_.get_executor(), [self = this->shared_from_this()] { self->CloseNow(); });
}

template <typename Stream>
void HttpConnection<Stream>::Arm(Clock::time_point deadline) {
  deadline_ = deadline;
  // Deadlines mostly move later: the wait in progress then fires first and waits on, so the
  // timer is touched only when a deadline comes sooner.
  if (waiting_ && timer_.expiry() <= deadline) return;
  timer_.expires_at(deadline);
  Wait();
}

template <typename Stream>
void HttpConnection<Stream>::Wait() {
  waiting_ = true;
  timer_.async_wait([self = this->shared_from_this()](const boost::system::error_code& ec) {
    if (ec == asio::error::operation_aborted) return;  // replaced by a sooner wait, or closed
    self->waiting_ = false;
    if (self->closed_) return;
    if (Clock::now() < self->deadline_) {
      self->timer_.expires_at(self->deadline_);
      return self->Wait();
    }
    self->OnTimeout();
  });
}

template <typename Stream>
void HttpConnection<Stream>::Read() {
  const auto phase = reader_.phase();
  if (!armedFor_ || *armedFor_ != phase) {
    // Each phase has one deadline from its start, however the bytes trickle in.
    const auto& o = context_.options;
    const auto wait = phase == HttpRequestReader::Phase::Idle   ? o.keepAliveTimeout
                      : phase == HttpRequestReader::Phase::Head ? o.headerTimeout
                                                                : o.bodyTimeout;
    Arm(Clock::now() + wait);
    armedFor_ = phase;
  }
  reading_ = true;
  char* room = reader_.Prepare(kReadSize);
  stream_.async_read_some(
      asio::buffer(room, kReadSize),
      [self = this->shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
        self->OnRead(ec, n);
      });
}

template <typename Stream>
void HttpConnection<Stream>::OnRead(const boost::system::error_code& ec, std::size_t n) {
  reading_ = false;
  reader_.Commit(n);
  if (closed_) return;
  if (timedOut_) {
    // Cut off in the middle of a request: say so. Between requests: just close.
    if (reader_.phase() == HttpRequestReader::Phase::Idle) return CloseNow();
    Arm(Clock::now() + kLingerTime);
    return Write(AnswerBytes(FrontErrorAnswer(408), 1, false), true);
  }
  if (ec) return CloseNow();
  Process();
}

template <typename Stream>
void HttpConnection<Stream>::Process() {
  switch (reader_.Next()) {
    case HttpRequestReader::Event::NeedMore:
      return Read();
    case HttpRequestReader::Event::Continue:
      return Write(kContinueAnswer, false);
    case HttpRequestReader::Event::Request:
      return Handle(reader_.TakeRequest());
    case HttpRequestReader::Event::Refused:
      Arm(Clock::now() + kLingerTime);
      return Write(AnswerBytes(FrontErrorAnswer(reader_.RefusalStatus()), 1, false), true);
  }
}

template <typename Stream>
void HttpConnection<Stream>::Handle(const ServiceRequest& request) {
  armedFor_.reset();
  const bool keepAlive = reader_.KeepAlive();
  const unsigned minor = reader_.MinorVersion();
  std::string bytes;
  try {
    bytes = AnswerBytes(context_.service.Handle(request), minor, keepAlive);
  } catch (const std::exception&) {
    bytes = AnswerBytes(FrontErrorAnswer(500), minor, keepAlive);
  }
  Arm(Clock::now() + context_.options.bodyTimeout);
  Write(std::move(bytes), !keepAlive);
}

template <typename Stream>
void HttpConnection<Stream>::Write(std::string bytes, bool thenClose) {
  out_ = std::move(bytes);
  asio::async_write(stream_, asio::buffer(out_),
                    [self = this->shared_from_this(), thenClose](
                        const boost::system::error_code& ec, std::size_t) {
                      if (ec || self->closed_) return self->CloseNow();
                      if (thenClose) return self->FinishAndClose();
                      self->Process();
                    });
}

template <typename Stream>
void HttpConnection<Stream>::OnTimeout() {
  timedOut_ = true;
  boost::system::error_code ignored;
  // A pending read ends at once and OnRead answers; anything else (a handshake, a write, the
  // lingering close) just ends.
  if (reading_ && !lingering_) {
    boost::beast::get_lowest_layer(stream_).cancel(ignored);
  } else {
    CloseNow();
  }
}

template <typename Stream>
void HttpConnection<Stream>::FinishAndClose() {
  if constexpr (std::is_same_v<Stream, PlainStream>) {
    boost::system::error_code ignored;
    stream_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    lingering_ = true;
    discard_ = std::make_unique<char[]>(kReadSize);
    Arm(Clock::now() + kLingerTime);
    Discard();
  } else {
    CloseNow();
  }
}

template <typename Stream>
void HttpConnection<Stream>::Discard() {
  reading_ = true;
  stream_.async_read_some(
      asio::buffer(discard_.get(), kReadSize),
      [self = this->shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
        self->reading_ = false;
        self->discarded_ += n;
        if (ec || self->closed_ || self->discarded_ > kLingerBytes) return self->CloseNow();
        self->Discard();
      });
}

template <typename Stream>
void HttpConnection<Stream>::CloseNow() {
  if (closed_) return;
  closed_ = true;
  timer_.cancel();
  boost::system::error_code ignored;
  boost::beast::get_lowest_layer(stream_).close(ignored);
}

template class HttpConnection<PlainStream>;
template class HttpConnection<TlsStream>;

}  // namespace server

}  // namespace lanehold
