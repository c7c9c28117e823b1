#include "server/rate_limiter.hpp"

#include <algorithm>

namespace lanehold {

namespace server {

RateLimiter::RateLimiter(int requestsPerWindow, int64_t windowMillis)
    : requestsPerWindow_(std::max(1, requestsPerWindow)),
      windowMillis_(std::max<int64_t>(1, windowMillis)) {}

int64_t RateLimiter::Acquire(const std::string& client, int64_t nowMillis) {
  std::lock_guard lock(mutex_);
  // Forget finished windows now and then so that many distinct addresses cannot grow the
  // table without bound.
  if (nowMillis - lastSweepMillis_ >= windowMillis_) {
    std::erase_if(windows_, [&](const auto& entry) {
      return nowMillis - entry.second.startMillis >= windowMillis_;
    });
    lastSweepMillis_ = nowMillis;
  }
  Window& window = windows_[client];
  if (window.count == 0 || nowMillis - window.startMillis >= windowMillis_ ||
      nowMillis < window.startMillis) {
    window.startMillis = nowMillis;
    window.count = 0;
  }
  if (window.count >= requestsPerWindow_) {
    const int64_t remaining = window.startMillis + windowMillis_ - nowMillis;
    return std::max<int64_t>(1, (remaining + 999) / 1000);
  }
  ++window.count;
  return 0;
}

}  // namespace server

}  // namespace lanehold
