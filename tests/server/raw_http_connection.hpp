#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lanehold {

namespace test {

// One answer as read off the wire. `contentLength` is what the answer declared; the body is
// only read when it is at most the reader's limit.
struct RawAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::size_t contentLength = 0;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// A plain TCP connection to a local server that sends exactly the bytes it is given and reads
// answers with a deadline, so a test against a misbehaving server fails instead of hanging.
class RawHttpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects to 127.0.0.1:port from `source` (any 127.x.y.z address works on Linux's loopback,
  // which lets one test speak as several clients).
  explicit RawHttpConnection(int port, const std::string& source = "127.0.0.1",
                             std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && !Connect(port, source, timeout)) Close();
  }
  ~RawHttpConnection() { Close(); }
  RawHttpConnection(const RawHttpConnection&) = delete;
  RawHttpConnection& operator=(const RawHttpConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Sends every byte; false when the peer closed or the deadline passed first.
  bool Send(std::string_view bytes, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    const auto end = Clock::now() + timeout;
    while (!bytes.empty()) {
      if (fd_ < 0) return false;
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      } else if (!WaitFor(POLLOUT, end)) {
        return false;
      }
    }
    return true;
  }

  // Sends `next()` again and again until the server has something to say (or stops
  // listening), `total` bytes are sent or the deadline passes. Returns the bytes sent.
  template <typename Next>
  std::size_t SendUntilAnswered(Next next, std::size_t total,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto end = Clock::now() + timeout;
    std::size_t sent = 0;
    std::string pending;
    while (sent < total && fd_ >= 0 && Clock::now() < end) {
      if (pending.empty()) pending = next();
      pollfd p{fd_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (p.revents & (POLLIN | POLLERR | POLLHUP)) break;
      const ssize_t n = ::send(fd_, pending.data(), pending.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        pending.erase(0, static_cast<std::size_t>(n));
      }
    }
    return sent;
  }

  // Reads the next answer (a 100 Continue counts as one). Empty when none arrives in time,
  // the connection closes first, or the answer is not HTTP.
  std::optional<RawAnswer> Read(std::chrono::milliseconds timeout = std::chrono::seconds(3),
                                std::size_t maxBody = std::size_t{8} << 20) {
    const auto end = Clock::now() + timeout;
    std::size_t headEnd;
    while ((headEnd = in_.find("\r\n\r\n")) == std::string::npos) {
      if (!Receive(end)) return std::nullopt;
    }
    RawAnswer answer;
    const std::string head = in_.substr(0, headEnd);
    in_.erase(0, headEnd + 4);
    if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) return std::nullopt;
    answer.status = std::atoi(head.c_str() + 9);
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;) {
      const std::size_t next = head.find("\r\n", at + 2);
      const std::string line =
          head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      if (const auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto value = line.find_first_not_of(' ', colon + 1);
        answer.headers[name] = value == std::string::npos ? "" : line.substr(value);
      }
      at = next;
    }
    if (answer.status < 200) return answer;
    answer.contentLength = std::strtoull(answer.Header("content-length").c_str(), nullptr, 10);
    if (answer.contentLength > maxBody) return answer;
    while (in_.size() < answer.contentLength) {
      if (!Receive(end)) return std::nullopt;
    }
    answer.body = in_.substr(0, answer.contentLength);
    in_.erase(0, answer.contentLength);
    return answer;
  }

  // True when the server closes the connection (or resets it) before the deadline.
  bool ClosedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    const auto end = Clock::now() + timeout;
    while (fd_ >= 0) {
      if (!WaitFor(POLLIN, end)) return false;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
    return true;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool Connect(int port, const std::string& source, std::chrono::milliseconds timeout) {
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
      return false;
    }
    if (!WaitFor(POLLOUT, Clock::now() + timeout)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    return error == 0;
  }

  bool WaitFor(short events, Clock::time_point end) {
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, events, 0};
      const int r = ::poll(&p, 1, static_cast<int>(left));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  bool Receive(Clock::time_point end) {
    while (fd_ >= 0) {
      char buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        in_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
      if (!WaitFor(POLLIN, end)) return false;
    }
    return false;
  }

  int fd_ = -1;
  std::string in_;
};

}  // namespace test

}  // namespace lanehold
