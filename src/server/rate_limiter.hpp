#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lanehold {

namespace server {

// A fixed-window request counter per client address. A client that spends its allowance is
// told how many seconds remain until its window ends.
class RateLimiter {
 public:
  RateLimiter(int requestsPerWindow, int64_t windowMillis);

  // 0 when the request may go ahead; otherwise the seconds to wait (at least 1).
  int64_t Acquire(const std::string& client, int64_t nowMillis);

 private:
  struct Window {
    int64_t startMillis = 0;
    int count = 0;
  };

  int requestsPerWindow_;
  int64_t windowMillis_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  int64_t lastSweepMillis_ = 0;
};

}  // namespace server

}  // namespace lanehold
