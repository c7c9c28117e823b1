/*
 * Converts between calendar dates and ticks by way of whole day counts. A date becomes a number of
 * days relative to 1970, then is shifted so that 0001-01-01 is day 0. The way back undoes the
 * shift after DayNumber has dropped the time of day, and FormatDate builds on it.
 */
#include "util/date_time.hpp"

#include <fmt/format.h>

namespace lanehold {

namespace {
// Days from 1970-01-01 to a civil date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so a leap day comes last in its year: February 2024 belongs
  // to year 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative z, which keeps doe within
  // 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Comes to 719162, the days from 0001-01-01 to 1970-01-01.
const int64_t kDaysFromYear1ToUnixEpoch = -DaysFromCivil(1, 1, 1);
}  // namespace

int64_t TicksFromDate(CivilDate date) {
  const int64_t days =
      DaysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) +
      kDaysFromYear1ToUnixEpoch;
  return days * kTicksPerDay;
}

int64_t TicksFromDateTime(CivilDate date, int hour, int minute, int second) {
  return TicksFromDate(date) + hour * kTicksPerHour + minute * kTicksPerMinute +
         second * kTicksPerSecond;
}

CivilDate DateFromTicks(int64_t ticks) {
  return CivilFromDays(DayNumber(ticks) - kDaysFromYear1ToUnixEpoch);
}

std::string FormatDate(int64_t ticks) {
  const CivilDate d = DateFromTicks(ticks);
  return fmt::format("{:02}/{:02}/{:04}", d.day, d.month, d.year);
}

}  // namespace lanehold
