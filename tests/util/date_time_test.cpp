/*
 * Checks the tick conversions in both directions, the date format and the day count.
 */
#include "util/date_time.hpp"

#include <gtest/gtest.h>

namespace lanehold {

namespace {

TEST(DateTime, TicksAndCivilDatesAgree) {
  // 1970-01-01 is the Unix epoch: 621355968000000000 ticks after 0001-01-01.
  EXPECT_EQ(TicksFromDate({1970, 1, 1}), 621355968000000000LL);
  EXPECT_EQ(TicksFromDate({1, 1, 1}), 0);
  // The last second of each day must still map back to the same date. The dates cover a leap day,
  // a year's end, the day after a century leap day and the first day of the range.
  for (CivilDate d : {CivilDate{2024, 2, 29}, CivilDate{2026, 12, 31}, CivilDate{2000, 3, 1},
                      CivilDate{1, 1, 1}}) {
    const CivilDate back = DateFromTicks(TicksFromDateTime(d, 23, 59, 59));
    EXPECT_EQ(back.year, d.year);
    EXPECT_EQ(back.month, d.month);
    EXPECT_EQ(back.day, d.day);
  }
}

TEST(DateTime, FormatsDayMonthYear) {
  EXPECT_EQ(FormatDate(TicksFromDateTime({2026, 3, 7}, 12, 0, 0)), "07/03/2026");
}

TEST(DateTime, DayNumberChangesAtMidnight) {
  // One minute separates the two times, yet their day numbers must differ by one.
  const int64_t late = TicksFromDateTime({2026, 12, 22}, 23, 59, 0);
  const int64_t early = TicksFromDateTime({2026, 12, 23}, 0, 0, 0);
  EXPECT_EQ(DayNumber(late) + 1, DayNumber(early));
  EXPECT_EQ(DayNumber(late), DayNumber(TicksFromDate({2026, 12, 22})));
}

}  // namespace

}  // namespace lanehold
