/*
 * Counts failures per client under one mutex and derives the lock from the count and the time of
 * the last failure. A caller asks SecondsLocked first and then reports Failed or Succeeded; a lock
 * that has run out is erased the next time it is asked about.
 */
#include "server/admin_key_lockout.hpp"

#include <algorithm>

namespace lanehold {

namespace server {

AdminKeyLockout::AdminKeyLockout(int maxFailures, int64_t lockMillis)
    : maxFailures_(std::max(1, maxFailures)), lockMillis_(std::max<int64_t>(1, lockMillis)) {}

int64_t AdminKeyLockout::SecondsLocked(const std::string& client, int64_t nowMillis) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(client);
  if (it == failures_.end() || it->second.count < maxFailures_) return 0;
  const int64_t remaining = it->second.lastMillis + lockMillis_ - nowMillis;
  if (remaining <= 0) {
    failures_.erase(it);
    return 0;
  }
  // Rounds up to whole seconds, so 29500 ms left is reported as 30.
  return std::max<int64_t>(1, (remaining + 999) / 1000);
}

void AdminKeyLockout::Failed(const std::string& client, int64_t nowMillis) {
  std::lock_guard lock(mutex_);
  // Forget quiet addresses now and then, so that many addresses cannot grow the table for good.
  if (nowMillis - lastSweepMillis_ >= lockMillis_) {
    std::erase_if(failures_, [&](const auto& entry) {
      return nowMillis - entry.second.lastMillis >= lockMillis_;
    });
    lastSweepMillis_ = nowMillis;
  }
  Failures& f = failures_[client];
  // A failure after a quiet spell of lockMillis_ starts a new count; the sweep above does not run
  // on every call, so an old entry may still be here.
  if (nowMillis - f.lastMillis >= lockMillis_) f.count = 0;
  ++f.count;
  f.lastMillis = nowMillis;
}

void AdminKeyLockout::Succeeded(const std::string& client) {
  std::lock_guard lock(mutex_);
  failures_.erase(client);
}

}  // namespace server

}  // namespace lanehold
