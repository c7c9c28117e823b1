#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lanehold {

namespace server {

// A sliding-window request counter per client address. The window is cut into kSlots equal
// slots; a request is let through while fewer than requestsPerWindow were let through in the
// slots of the last window, so no span shorter than the window minus one slot lets more than
// the allowance through, at a slot edge or anywhere else. A client that spends its allowance
// is told how many seconds remain until enough of its requests have left the window.
class RateLimiter {
 public:
  static constexpr int kSlots = 20;

  RateLimiter(int requestsPerWindow, int64_t windowMillis);

  // 0 when the request may go ahead; otherwise the seconds to wait (at least 1).
  int64_t Acquire(const std::string& client, int64_t nowMillis);

 private:
  struct Window {
    // The slot of the latest request (milliseconds / slot length).
    int64_t lastSlot = 0;
    int total = 0;
    std::array<int, kSlots> counts{};
  };

  // Moves the window forward to slot, dropping the slots that leave it.
  static void Advance(Window& window, int64_t slot);

  int requestsPerWindow_;
  int64_t slotMillis_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  int64_t lastSweepSlot_ = 0;
};

}  // namespace server

}  // namespace lanehold
