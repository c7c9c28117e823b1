/*
 * Expresses the system clock as 100-nanosecond ticks since 0001-01-01, either in UTC or shifted by
 * the local zone's current offset.
 */
#include "platform/system/system_device_clock.hpp"

#include <chrono>
#include <ctime>

namespace lanehold {

namespace {
// Ticks between 0001-01-01 and the Unix epoch 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

int64_t UnixNowTicks() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}
}  // namespace

int64_t SystemDeviceClock::UtcNowTicks() const {
  return UnixNowTicks();
}

int64_t SystemDeviceClock::LocalNowTicks() const {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff counts seconds east of UTC, daylight saving included: at UTC+2, 7200 s adds
  // 72,000,000,000 ticks.
  return UnixNowTicks() + static_cast<int64_t>(local.tm_gmtoff) * 10'000'000LL;
}

}  // namespace lanehold
