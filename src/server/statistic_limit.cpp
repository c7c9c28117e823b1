#include "server/statistic_limit.hpp"

#include <algorithm>

namespace lanehold {

namespace server {

StatisticChange CheckStatisticChange(const StatisticLimit& limit, int64_t oldValue,
                                     int64_t oldMillis, int64_t newValue, int64_t nowMillis) {
  if (newValue < oldValue) return StatisticChange::Decreased;
  // A clock that went back allows no time; the values are int32, the products fit int64.
  const int64_t elapsedMillis = std::max<int64_t>(0, nowMillis - oldMillis);
  const int64_t allowedMillis =
      std::min<int64_t>(elapsedMillis, int64_t{1} << 40) + limit.graceSeconds * 1000;
  if ((newValue - oldValue) * 1000 > limit.maxPerSecond * allowedMillis) {
    return StatisticChange::TooFast;
  }
  return StatisticChange::Accepted;
}

}  // namespace server

}  // namespace lanehold
