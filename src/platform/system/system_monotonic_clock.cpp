/*
 * Returns steady-clock seconds from an unspecified start, so only differences between readings are
 * meaningful.
 */
#include "platform/system/system_monotonic_clock.hpp"

#include <chrono>

namespace lanehold {

double SystemMonotonicClock::NowSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace lanehold
