#pragma once

#include <cstdint>

namespace lanehold {

namespace server {

// How far a statistic may move between two accepted updates of one player: a count that only
// grows, at most maxPerSecond for each second of server time since the last accepted update,
// plus graceSeconds of that rate for a delayed or retried request. A first value is taken as
// it is.
struct StatisticLimit {
  int64_t maxPerSecond = 0;
  int64_t graceSeconds = 60;
};

enum class StatisticChange { Accepted, Decreased, TooFast };

StatisticChange CheckStatisticChange(const StatisticLimit& limit, int64_t oldValue,
                                     int64_t oldMillis, int64_t newValue, int64_t nowMillis);

}  // namespace server

}  // namespace lanehold
