#include "server/rate_limiter.hpp"

#include <algorithm>

namespace lanehold {

namespace server {

RateLimiter::RateLimiter(int requestsPerWindow, int64_t windowMillis)
    : requestsPerWindow_(std::max(1, requestsPerWindow)),
      slotMillis_(std::max<int64_t>(1, windowMillis / kSlots)) {}

void RateLimiter::Advance(Window& window, int64_t slot) {
  // A clock that went back keeps counting in the latest slot.
  if (slot <= window.lastSlot) return;
  if (slot - window.lastSlot >= kSlots) {
    window.counts.fill(0);
    window.total = 0;
  } else {
    for (int64_t s = window.lastSlot + 1; s <= slot; ++s) {
      int& count = window.counts[static_cast<std::size_t>(s % kSlots)];
      window.total -= count;
      count = 0;
    }
  }
  window.lastSlot = slot;
}

int64_t RateLimiter::Acquire(const std::string& client, int64_t nowMillis) {
  const int64_t slot = nowMillis / slotMillis_;
  std::lock_guard lock(mutex_);
  // Forget quiet addresses now and then so that many distinct addresses cannot grow the table
  // without bound.
  if (slot - lastSweepSlot_ >= kSlots) {
    std::erase_if(windows_,
                  [&](const auto& entry) { return slot - entry.second.lastSlot >= kSlots; });
    lastSweepSlot_ = slot;
  }
  auto [it, added] = windows_.try_emplace(client);
  Window& window = it->second;
  if (added) window.lastSlot = slot;
  Advance(window, slot);
  if (window.total < requestsPerWindow_) {
    ++window.counts[static_cast<std::size_t>(window.lastSlot % kSlots)];
    ++window.total;
    return 0;
  }
  // The oldest slots leave first: find the one whose leaving brings the count under the limit.
  const int excess = window.total - requestsPerWindow_ + 1;
  int dropped = 0;
  int64_t s = window.lastSlot - kSlots + 1;
  for (; s < window.lastSlot; ++s) {
    dropped += window.counts[static_cast<std::size_t>(s % kSlots)];
    if (dropped >= excess) break;
  }
  const int64_t wait = (s + kSlots) * slotMillis_ - nowMillis;
  return std::max<int64_t>(1, (wait + 999) / 1000);
}

}  // namespace server

}  // namespace lanehold
