#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lanehold {

namespace server {

// Wrong administrator keys counted per client address: after maxFailures wrong keys within
// lockMillis of each other, the address is refused administrator calls for lockMillis from the
// last of them, whatever key it sends. A right key clears the count.
class AdminKeyLockout {
 public:
  AdminKeyLockout(int maxFailures, int64_t lockMillis);

  // 0 when the address may try; otherwise the seconds until it may (at least 1).
  int64_t SecondsLocked(const std::string& client, int64_t nowMillis);
  void Failed(const std::string& client, int64_t nowMillis);
  void Succeeded(const std::string& client);

 private:
  struct Failures {
    int count = 0;
    int64_t lastMillis = 0;
  };

  int maxFailures_;
  int64_t lockMillis_;
  std::mutex mutex_;
  std::unordered_map<std::string, Failures> failures_;
  int64_t lastSweepMillis_ = 0;
};

}  // namespace server

}  // namespace lanehold
