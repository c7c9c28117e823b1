/*
 * Checks a single countdown and a stock of refilling charges against a clock that the test sets by
 * hand, so expected tick values are exact. The fixture starts at 12:00 and registers an owner that
 * counts requests to refresh the task list. Tests set a record up, start it or use a charge, move
 * or freeze the clock, and then read the time left. Setup comes before a start because it stores
 * the length and unit that the start adds to the present time.
 */
#include "progression/timerun_info.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/shell/m_ctr.hpp"
#include "engine/engine.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/timerun2_info.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using lanehold::kTicksPerDay;
using lanehold::kTicksPerHour;
using lanehold::kTicksPerMinute;
using lanehold::kTicksPerSecond;
using lanehold::TicksFromDateTime;

// All times fall on one fixed day, so the difference of two calls is a plain duration: At(12, 30)
// - At(12, 0) is 30 minutes of ticks.
int64_t At(int hour, int minute, int second = 0) {
  return TicksFromDateTime({2026, 3, 14}, hour, minute, second);
}

// Counts how often the records ask for the task list to be refreshed.
class CountingOwner final : public TimerOwner {
 public:
  void RegisterTask() override { ++asked; }
  int asked = 0;
};

class TimerunTest : public testing::Test {
 protected:
  void SetUp() override { MCtr::AddTimerOwner(TimerOwnerKind::FreeGems, &owner); }
  // The owner is the last member declared and so the first destroyed, which is why it is
  // unregistered here while it still exists.
  void TearDown() override { MCtr::RemoveTimerOwner(&owner); }
  void SetNow(int64_t ticks) { device.SetUtc(ticks); }

  // Declaration order matters: fs takes device and mctr takes engine, so both arguments must be
  // constructed first.
  lanehold::Engine engine;
  lanehold::ManualDeviceClock device{At(12, 0)};
  FScript fs{device, 1, LANEHOLD_TEST_ASSETS_DIR};
  MCtr mctr{engine};
  CountingOwner owner;
};

TEST_F(TimerunTest, CountdownStartsInEachUnitAndAskForTheTaskList) {
  struct Case {
    int length;
    TIMERUN_TYPE unit;
    int64_t expected;
  };
  const Case cases[] = {
      {90, TIMERUN_TYPE::AddSeconds, 90 * kTicksPerSecond},
      {10, TIMERUN_TYPE::AddMinutes, 10 * kTicksPerMinute},
      {3, TIMERUN_TYPE::AddHours, 3 * kTicksPerHour},
      {1, TIMERUN_TYPE::AddDays, kTicksPerDay},
  };
  for (const Case& c : cases) {
    TIMERUN_INFO t;
    t.FirstSetup(c.length, c.unit);
    // The owner lives as long as the fixture, so its count carries over between cases and each
    // pass compares with its own reading.
    const int before = owner.asked;
    t.SetAddAndStartTime();
    EXPECT_EQ(t.timeTick, At(12, 0) + c.expected) << c.length;
    EXPECT_EQ(t.GetTimeOut(), c.expected);
    EXPECT_TRUE(t.CheckRunTime());
    EXPECT_EQ(owner.asked, before + 1);
  }
}

TEST_F(TimerunTest, OneDayCountdownIsOverAfterThirtyHoursClosed) {
  TIMERUN_INFO t;
  t.FirstSetup(1, TIMERUN_TYPE::AddDays);
  t.SetAddAndStartTime();
  // The app is closed: only the calendar moves. The record is set up again at the next start.
  SetNow(At(12, 0) + 30 * kTicksPerHour);
  // Setup must not restart the countdown. The deadline stays at noon of the next day, and 30 hours
  // after the start that is 6 hours past.
  t.FirstSetup(1, TIMERUN_TYPE::AddDays);
  EXPECT_EQ(t.GetTimeOut(), 0);
  EXPECT_FALSE(t.CheckRunTime());
}

TEST_F(TimerunTest, CountdownNeverReportsNegativeTime) {
  TIMERUN_INFO never;
  EXPECT_EQ(never.GetTimeOut(), 0);
  EXPECT_FALSE(never.CheckRunTime());

  TIMERUN_INFO passed;
  passed.timeTick = At(11, 0);
  EXPECT_EQ(passed.GetTimeOut(), 0);
  EXPECT_FALSE(passed.CheckRunTime());

  // A deadline equal to the present counts as over, so a countdown runs only while now is strictly
  // before timeTick.
  TIMERUN_INFO exact;
  exact.timeTick = At(12, 0);
  EXPECT_EQ(exact.GetTimeOut(), 0);
  EXPECT_FALSE(exact.CheckRunTime());
}

TEST_F(TimerunTest, PendingTimeBecomesADeadlineAtSetup) {
  TIMERUN_INFO t;
  t.timeSave = 90.5;
  t.FirstSetup(10, TIMERUN_TYPE::AddMinutes);
  // The pending value is in seconds, so 90.5 gives 12:01:30.5. Writing it as 905 / 10 keeps the
  // expected value in integers.
  EXPECT_EQ(t.timeTick, At(12, 0) + 905 * kTicksPerSecond / 10);
  EXPECT_EQ(t.timeSave, 0);
  EXPECT_EQ(t._maxTimer, 10);
  EXPECT_EQ(t._typeAddTime, TIMERUN_TYPE::AddMinutes);

  // A second setup finds nothing pending and keeps the deadline.
  SetNow(At(12, 1));
  // If the pending 90.5 seconds were applied again, the deadline would move to 12:02:30.5.
  t.SetLoadTime();
  EXPECT_EQ(t.timeTick, At(12, 0) + 905 * kTicksPerSecond / 10);
}

TEST_F(TimerunTest, CorruptPendingTimeDoesNotOverflow) {
  TIMERUN_INFO huge;
  // This many seconds cannot fit in 64-bit ticks, so the result has to stop at the largest value;
  // a plain cast of such a double is undefined in C++.
  huge.timeSave = 1e300;
  huge.SetLoadTime();
  EXPECT_EQ(huge.timeTick, std::numeric_limits<int64_t>::max());
  EXPECT_GT(huge.GetTimeOut(), 0);

  TIMERUN_INFO notANumber;
  notANumber.timeTick = At(13, 0);
  notANumber.timeSave = std::nan("");  // not > 0: nothing pending
  notANumber.SetLoadTime();
  EXPECT_EQ(notANumber.timeTick, At(13, 0));
}

TEST_F(TimerunTest, ReduceTimeShortensTheCountdown) {
  TIMERUN_INFO t;
  t.FirstSetup(10, TIMERUN_TYPE::AddMinutes);
  t.SetAddAndStartTime();
  const int before = owner.asked;
  t.SetReduceTime(3, TIMERUN_TYPE::AddMinutes);
  EXPECT_EQ(t.GetTimeOut(), 7 * kTicksPerMinute);
  t.SetReduceTime(30, TIMERUN_TYPE::AddSeconds);
  // 10 minutes less 3 and less 30 seconds leaves 6.5 minutes, written as 13 / 2 to stay in whole
  // ticks.
  EXPECT_EQ(t.GetTimeOut(), 13 * kTicksPerMinute / 2);
  EXPECT_EQ(owner.asked, before + 2);
  // Past the deadline it is over, not negative.
  t.SetReduceTime(1, TIMERUN_TYPE::AddHours);
  EXPECT_EQ(t.GetTimeOut(), 0);
}

TEST_F(TimerunTest, UnknownUnitLeavesTheDeadlineWhereItIs) {
  const auto bad = static_cast<TIMERUN_TYPE>(7);
  TIMERUN_INFO t;
  t.timeTick = At(12, 30);
  t.FirstSetup(10, bad);
  t.SetAddAndStartTime();
  EXPECT_EQ(t.timeTick, At(12, 30));
  t.SetReduceTime(5, bad);
  EXPECT_EQ(t.timeTick, At(12, 30));

  TIMERUN2_INFO s;
  s.FirstSetup(2, 10, bad);
  // With a known unit the refill would count from 12:00, as this deadline is past. With an unknown
  // one it is not even pulled up to the present.
  s.timeTick = At(11, 0);
  s.Amortize();
  EXPECT_EQ(s.times, 1);  // the charge is still used
  EXPECT_EQ(s.timeTick, At(11, 0));
}

TEST_F(TimerunTest, FrozenClockStopsEveryCountdown) {
  TIMERUN_INFO t;
  t.FirstSetup(10, TIMERUN_TYPE::AddMinutes);
  t.SetAddAndStartTime();
  FScript::Clock().timeFake = At(12, 0);
  FScript::Clock().isFakeTime = true;
  EXPECT_GT(t.GetTimeOut(), 0);
  EXPECT_FALSE(t.CheckRunTime());

  TIMERUN2_INFO s;
  s.FirstSetup(2, 1, TIMERUN_TYPE::AddMinutes);
  s.Amortize();
  // The charge was due at 12:01. While the clock is frozen neither the stock nor the redraw
  // callback may react to that.
  FScript::Clock().timeFake = At(12, 5);  // past the charge's return
  int redraws = 0;
  s.CheckEndPerTimes([&] { ++redraws; });
  EXPECT_EQ(s.times, 1);
  EXPECT_EQ(redraws, 0);
}

// Capacity 3, 10 minutes per charge, all three used at 12:00.
TEST_F(TimerunTest, StockRefillsOneChargeAtATime) {
  TIMERUN2_INFO s;
  s.FirstSetup(3, 10, TIMERUN_TYPE::AddMinutes);
  ASSERT_TRUE(s.CheckIsFullTimes());
  const int before = owner.asked;
  for (int i = 0; i < 3; ++i) s.Amortize();
  EXPECT_EQ(owner.asked, before + 3);
  EXPECT_EQ(s.times, 0);
  // timeTick is the moment the stock is full again: each use pushes it one charge further, 12:10,
  // 12:20, then 12:30.
  EXPECT_EQ(s.timeTick, At(12, 30));

  SetNow(At(12, 4));
  // False asks for the next charge, true for the full stock. At 12:04 there are 26 minutes to
  // 12:30; taking off two whole charges leaves 6, with 3 charges outstanding.
  EXPECT_EQ(s.GetTimeOut(false), 6 * kTicksPerMinute);
  EXPECT_EQ(s._nTemp, 3);
  EXPECT_EQ(s.GetTimeOut(true), 26 * kTicksPerMinute);

  int redraws = 0;
  s.CheckEndPerTimes([&] { ++redraws; });
  EXPECT_EQ(s.times, 0) << "nothing is due before 12:10";

  SetNow(At(12, 10, 1));
  s.CheckEndPerTimes([&] { ++redraws; });
  // 19:59 remain until 12:30, which still spans two charges, so just one of the three is back.
  EXPECT_EQ(s.times, 1);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(s.GetTimeOut(false), At(12, 20) - At(12, 10, 1));

  // Using one more while two are on their way queues it behind them.
  s.Amortize();
  EXPECT_EQ(s.timeTick, At(12, 40));
  EXPECT_EQ(s.GetTimeOut(false), At(12, 20) - At(12, 10, 1));
}

TEST_F(TimerunTest, StockBoundsAndReset) {
  TIMERUN2_INFO s;
  s.FirstSetup(2, 30, TIMERUN_TYPE::AddMinutes);
  s.Amortize();
  s.Amortize();
  s.Amortize();  // nothing left to use
  EXPECT_EQ(s.times, 0);
  EXPECT_EQ(s.timeTick, At(13, 0));

  s.AddTimes();
  s.AddTimes();
  s.AddTimes();
  EXPECT_EQ(s.times, 2);

  // Leaves an empty stock and some pending time, so the reset has both to clear.
  s.times = 0;
  s.timeSave = 12;
  SetNow(At(12, 5));
  s.SetReset();
  EXPECT_TRUE(s.CheckIsFullTimes());
  EXPECT_EQ(s.timeTick, At(12, 5));
  EXPECT_EQ(s.timeSave, 0);
}

TEST_F(TimerunTest, ConfiguredCapacityRaisesButNeverLowersTheStock) {
  TIMERUN2_INFO s;
  s.FirstSetup(2, 10, TIMERUN_TYPE::AddMinutes);
  s.Amortize();
  ASSERT_EQ(s.times, 1);

  s.FirstSetup(3, 10, TIMERUN_TYPE::AddMinutes);
  // A raised capacity fills the stock from 1 straight to 3 instead of adding only the difference.
  EXPECT_EQ(s.times, 3);
  EXPECT_EQ(s.timesMax, 3);

  s.Amortize();
  s.FirstSetup(2, 15, TIMERUN_TYPE::AddMinutes);
  EXPECT_EQ(s.times, 2);
  // The lower capacity is ignored, yet the new charge length from the same call is taken.
  EXPECT_EQ(s.timesMax, 3);
  EXPECT_EQ(s._maxTimer, 15);
}

}  // namespace

}  // namespace lanehold
