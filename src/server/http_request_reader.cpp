/*
 * Feeds buffered bytes to a Beast parser and turns each complete message into a ServiceRequest.
 * The caller stores bytes with Prepare() and Commit(), or with Append(), and calls Next() until it
 * asks for more, refuses or reports a request, which TakeRequest() then moves out. Bytes the
 * parser has not consumed stay in buffer_, so pipelined requests carry over to the fresh parser
 * that StartRequest() installs. A refusal is final for the connection.
 */
#include "server/http_request_reader.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lanehold {

namespace server {
namespace {

namespace http = boost::beast::http;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded (a malformed one is kept as it is); in a query '+' is a space.
std::string PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Needs two characters after the '%'. "%41" gives 4 * 16 + 1 = 65, the letter A, while "%4" at
    // the end or "%zz" passes through unchanged.
    if (c == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

// Splits before decoding, so an escaped '&' or '=' stays part of its name or value. emplace keeps
// the first of equal names: "a=1&&b&a=2" yields a = "1" and b = "".
void ParseQuery(std::string_view query, std::map<std::string, std::string>& into) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    into.emplace(
        PercentDecoded(pair.substr(0, eq), true),
        eq == std::string_view::npos ? std::string() : PercentDecoded(pair.substr(eq + 1), true));
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

int StatusOf(const boost::beast::error_code& ec) {
  if (ec == http::error::header_limit) return 431;
  if (ec == http::error::body_limit) return 413;
  return 400;
}

}  // namespace

HttpRequestReader::HttpRequestReader(const HttpRequestLimits& limits, std::string peer,
                                     const TrustedProxies& proxies)
    : limits_(limits), peer_(std::move(peer)), proxies_(proxies) {
  StartRequest();
}

// A parser handles one message, so each request gets a new one with its limits set again. buffer_
// is left alone because it may already hold the next request.
void HttpRequestReader::StartRequest() {
  parser_.emplace();
  // The parser takes a 32-bit limit; a larger setting is capped here, since the cast alone would
  // wrap it to a small one.
  parser_->header_limit(
      static_cast<std::uint32_t>(std::min<std::size_t>(limits_.maxHeaderBytes, UINT32_MAX)));
  parser_->body_limit(limits_.maxBodyBytes);
  headChecked_ = false;
  expectsContinue_ = false;
}

// Drops consumed bytes first, so the buffer does not grow with every request. With 100 bytes held,
// 60 of them consumed, Prepare(4096) keeps 40 and returns the address of byte 40; Commit(500) then
// leaves 540. The pointer holds only until buffer_ changes again.
char* HttpRequestReader::Prepare(std::size_t n) {
  if (consumed_ > 0) {
    buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
  preparedAt_ = buffer_.size();
  buffer_.resize(preparedAt_ + n);
  return buffer_.data() + preparedAt_;
}

// Cuts off the unused room, so it must also follow a read that stored nothing: the filler bytes
// would otherwise be parsed as input.
void HttpRequestReader::Commit(std::size_t n) {
  buffer_.resize(preparedAt_ + n);
}

void HttpRequestReader::Append(std::string_view bytes) {
  std::copy(bytes.begin(), bytes.end(), Prepare(bytes.size()));
  Commit(bytes.size());
}

HttpRequestReader::Event HttpRequestReader::Refuse(int status) {
  refusal_ = status;
  return Event::Refused;
}

// Runs once per request, before the body is parsed. The first failing check decides the status, so
// a head with too many fields and a compressed body gets 431, not 415.
int HttpRequestReader::CheckHead() {
  const auto& head = parser_->get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > limits_.maxHeaderCount) {
    return 431;
  }
  if (const auto encoding = head.find(http::field::content_encoding); encoding != head.end()) {
    if (!boost::beast::iequals(encoding->value(), "identity")) return 415;
  }
  const auto method = head.method();
  const bool needsBody =
      method == http::verb::post || method == http::verb::put || method == http::verb::patch;
  if (needsBody && !parser_->content_length() && !parser_->chunked()) return 411;
  if (const auto expect = head.find(http::field::expect); expect != head.end()) {
    if (!boost::beast::iequals(expect->value(), "100-continue")) return 417;
    // A request without a body, such as one with Content-Length 0, is already done here and needs
    // no go-ahead.
    expectsContinue_ = !parser_->is_done();
  }
  return 0;
}

HttpRequestReader::Event HttpRequestReader::Next() {
  // The parser stopped inside a broken message, so later bytes have no known start; the refusal is
  // repeated instead.
  if (refusal_ != 0) return Event::Refused;
  while (!parser_->is_done()) {
    const std::size_t pending = buffer_.size() - consumed_;
    if (pending == 0) return Event::NeedMore;
    boost::beast::error_code ec;
    const bool headWasDone = parser_->is_header_done();
    const std::size_t used =
        parser_->put(boost::asio::const_buffer(buffer_.data() + consumed_, pending), ec);
    // What the parser left is offered again together with the bytes that arrive next.
    consumed_ += used;
    if (ec == http::error::need_more) {
      // A head is bounded by the parser itself; a chunk-size line or trailer that never ends
      // is bounded here.
      if (buffer_.size() - consumed_ >= limits_.maxHeaderBytes) {
        // With the default limit, 16384 unconsumed bytes end the wait: 400 for a chunk line or
        // trailer, 431 for a head.
        return Refuse(parser_->is_header_done() ? 400 : 431);
      }
      return Event::NeedMore;
    }
    if (ec) return Refuse(StatusOf(ec));
    if (!headWasDone && parser_->is_header_done() && !headChecked_) {
      headChecked_ = true;
      if (const int status = CheckHead(); status != 0) return Refuse(status);
      if (expectsContinue_) {
        // Cleared so that the next call goes on to the body instead of asking again.
        expectsContinue_ = false;
        return Event::Continue;
      }
    } else if (used == 0) {
      // No error and no progress: another round would offer the same bytes for ever.
      return Event::NeedMore;
    }
  }
  return Event::Request;
}

// Call only after Event::Request. The target is split at the first '?' before decoding, so an
// escaped one stays in the path: "/a%3Fb?x=1+2" gives the path "/a?b" and x = "1 2".
ServiceRequest HttpRequestReader::TakeRequest() {
  auto& message = parser_->get();
  ServiceRequest request;
  request.method = std::string(message.method_string());
  const std::string_view target = message.target();
  const auto question = target.find('?');
  request.path = PercentDecoded(target.substr(0, question), false);
  if (question != std::string_view::npos) ParseQuery(target.substr(question + 1), request.query);
  std::string_view forwardedFor;
  for (const auto& field : message) {
    request.headers.emplace(Lower(field.name_string()), std::string(field.value()));
    // When the field is repeated, the last one counts. The view points into the message, so it
    // must be used before StartRequest().
    if (boost::beast::iequals(field.name_string(), "x-forwarded-for")) forwardedFor = field.value();
  }
  request.remoteAddress = ClientAddress(peer_, forwardedFor, proxies_);
  request.body = std::move(message.body());
  keepAlive_ = parser_->keep_alive();
  minorVersion_ = message.version() == 10 ? 0 : 1;
  // Destroys the parser that message refers to, so everything needed from it has been copied or
  // moved out by now.
  StartRequest();
  return request;
}

// A finished request still counts as Body until TakeRequest() installs a new parser. Unparsed
// bytes count as Head, so a pipelined request is not given the idle deadline.
HttpRequestReader::Phase HttpRequestReader::phase() const {
  if (parser_->is_header_done()) return Phase::Body;
  if (parser_->got_some() || buffer_.size() > consumed_) return Phase::Head;
  return Phase::Idle;
}

}  // namespace server

}  // namespace lanehold
