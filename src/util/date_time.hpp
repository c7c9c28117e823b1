#pragma once

#include <cstdint>
#include <string>

namespace lanehold {

// Date-time ticks: 100-nanosecond units since 0001-01-01 00:00:00 (proleptic Gregorian).
inline constexpr int64_t kTicksPerSecond = 10'000'000LL;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

struct CivilDate {
  int year = 1;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// Ticks of midnight at the start of the given date.
int64_t TicksFromDate(CivilDate date);
// Ticks of a date and time of day.
int64_t TicksFromDateTime(CivilDate date, int hour, int minute, int second);
CivilDate DateFromTicks(int64_t ticks);
// Whole days since 0001-01-01 of the date the ticks fall on: equal for two times of one day.
inline int64_t DayNumber(int64_t ticks) {
  return ticks >= 0 ? ticks / kTicksPerDay : -((-ticks + kTicksPerDay - 1) / kTicksPerDay);
}
// The whole seconds a span of ticks takes, a started second counted as whole; none for a span
// of 0 or less.
inline int64_t SecondsRoundedUp(int64_t ticks) {
  return ticks > 0 ? (ticks + kTicksPerSecond - 1) / kTicksPerSecond : 0;
}
// "dd/MM/yyyy".
std::string FormatDate(int64_t ticks);

}  // namespace lanehold
