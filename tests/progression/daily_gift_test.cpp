#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "page_test_fixture.hpp"
#include "progression/commons.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

using GiftRecord = GroupPageDatas::Commons::DailyGifttManagers;

// A game data whose gift is open, on a device clock set to a chosen local date and time, and
// the gems the rules paid out.
class DailyGiftTest : public test::PageTest {
 protected:
  DailyGiftTest() {
    GC().CommonManger.DailyGiftManager.GemReward = {5, 10, 20};
    listen.push_back(events.gemPaidOut.Subscribe([this](double gems) { paid.push_back(gems); }));
    SetNow(3, 14, 12, 0, 0);
    Gift().IsUnlock = true;
  }

  static GiftRecord& Gift() { return GD().Common.DailyGiftManager; }
  // Local time of a day in March 2026.
  void SetNow(int day, int hour, int minute, int second, int64_t extraTicks) {
    rt.device.SetUtcOffset(2 * kTicksPerHour);
    rt.device.SetUtc(TicksFromDateTime({2026, 3, day}, hour, minute, second) - 2 * kTicksPerHour +
                     extraTicks);
  }

  std::vector<double> paid;
};

TEST_F(DailyGiftTest, ClaimableAgainFromMidnightOfTheDeviceClockAndNotBefore) {
  struct Case {
    int claimHour, claimMinute;
    int day, hour, minute, second;
    int64_t extraTicks;
    bool claimable;
  };
  const Case cases[] = {
      {23, 59, 3, 23, 59, 59, kTicksPerSecond - 1, false},  // the last instant of the same day
      {23, 59, 4, 0, 0, 0, 0, true},                        // midnight the same night
      {0, 0, 3, 23, 59, 59, 0, false},                      // a claim at 00:00 holds all day
      {0, 0, 4, 0, 0, 0, 0, true},
      {12, 0, 9, 8, 0, 0, 0, true},  // days later
  };
  for (const Case& c : cases) {
    Gift().DayClaim = 0;
    Gift().TickCheck = 0;
    paid.clear();
    SetNow(3, c.claimHour, c.claimMinute, 0, 0);
    ASSERT_TRUE(Gift().CheckIsCanClaim()) << "a player who never claimed can claim at once";
    Gift().SetClaim();
    EXPECT_EQ(Gift().GetTimeNextClaim(), TicksFromDate({2026, 3, 4})) << "the next local midnight";

    SetNow(c.day, c.hour, c.minute, c.second, c.extraTicks);
    EXPECT_EQ(Gift().CheckIsCanClaim(), c.claimable)
        << c.claimHour << " " << c.day << " " << c.hour;
    Gift().SetClaim();
    EXPECT_EQ(Gift().DayClaim, c.claimable ? 2 : 1);
    EXPECT_EQ(paid, (c.claimable ? std::vector<double>{5, 10} : std::vector<double>{5}));
  }
}

TEST_F(DailyGiftTest, RewardGrowsWithTheClaimsAndStaysAtTheLastEntry) {
  // Days without a claim do not count: only the number of gifts taken decides the next one.
  // The day text names the waiting gift's day, and after the claim the day just taken.
  const int claimDays[] = {3, 4, 9, 10, 20};
  for (int i = 0; i < 5; ++i) {
    SetNow(claimDays[i], 9, 0, 0, 0);
    const int waiting = Gift().GetGem();
    const std::string day = "Day " + std::to_string(i + 1);
    EXPECT_EQ(Gift().GetStringDay(), day);
    Gift().SetClaim();
    EXPECT_EQ(Gift().GetGem(), waiting) << "after the claim the gift last taken is shown";
    EXPECT_EQ(Gift().GetStringDay("Tag {0}"), "Tag " + std::to_string(i + 1));
  }
  EXPECT_EQ(paid, (std::vector<double>{5, 10, 20, 20, 20}));
  EXPECT_EQ(Gift().DayClaim, 5);
}

TEST_F(DailyGiftTest, WithNoGiftTakenAndNoneWaitingTheFirstGiftIsShown) {
  Gift().TickCheck = FScript::GetCurrentTime();
  Gift().DayClaim = 0;
  ASSERT_FALSE(Gift().CheckIsCanClaim());
  EXPECT_EQ(Gift().GetGem(), 5);
  Gift().SetClaim();
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(Gift().DayClaim, 0);
}

TEST_F(DailyGiftTest, OpensOnTheFirstCheckAfterAWholeDayOfPlay) {
  Gift() = {};
  GD().Statistical.SetStartTime();
  const int64_t start = GD().Statistical.TimeStart;

  rt.device.Advance(kTicksPerDay - 1);
  Gift().CheckSetUnlock(false);
  EXPECT_FALSE(Gift().IsUnlock);
  EXPECT_EQ(rec.CountRefresh(UiRefresh::CommonWidgets), 0);

  rt.device.SetUtc(start - 2 * kTicksPerHour + kTicksPerDay);
  Gift().CheckSetUnlock(false);
  EXPECT_TRUE(Gift().IsUnlock);
  EXPECT_TRUE(Gift().IsShowRedNoti);
  EXPECT_EQ(rec.CountRefresh(UiRefresh::CommonWidgets), 1);

  Gift().CheckSetUnlock(false);  // already open: nothing more
  EXPECT_EQ(rec.CountRefresh(UiRefresh::CommonWidgets), 1);

  Gift() = {};
  rt.device.SetUtc(start);
  Gift().CheckSetUnlock(true);
  EXPECT_TRUE(Gift().IsUnlock);
  EXPECT_TRUE(Gift().IsShowRedNoti);
}

TEST_F(DailyGiftTest, NoticeShowsAWaitingGiftUntilThePressOrTheClaim) {
  // Locked: the check touches nothing.
  Gift() = {};
  GD().Common.ReIni();
  EXPECT_FALSE(Gift().IsShowRedNoti);
  EXPECT_EQ(rec.CountRefresh(UiRefresh::CommonWidgets), 0);

  Gift().IsUnlock = true;
  GD().Common.ReIni();
  EXPECT_TRUE(Gift().IsShowRedNoti);
  Gift().CheckShowRedNoti(true);  // the button press lowers it although the gift still waits
  EXPECT_FALSE(Gift().IsShowRedNoti);

  GD().Common.ReIni();
  Gift().SetClaim();
  EXPECT_FALSE(Gift().IsShowRedNoti);
  GD().Common.ReIni();  // a restart the same day
  EXPECT_FALSE(Gift().IsShowRedNoti);

  SetNow(4, 0, 0, 1, 0);
  GD().Common.ReIni();  // a restart the next day
  EXPECT_TRUE(Gift().IsShowRedNoti);
  EXPECT_EQ(rec.CountRefresh(UiRefresh::CommonWidgets), 6);
}

}  // namespace

}  // namespace lanehold
