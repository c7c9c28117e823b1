#include "app/popups/p_daily_gift_ctr.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/popups/popup_test_fixture.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

// The gift opened, with a reward table whose entries tell the days apart.
class PDailyGiftCtrTest : public test::PopupFixture {
 protected:
  PDailyGiftCtrTest() {
    DTCtr::GC().CommonManger.DailyGiftManager.GemReward = {5, 10, 1500};
    Gift().IsUnlock = true;
  }
  static GroupPageDatas::Commons::DailyGifttManagers& Gift() {
    return DTCtr::GD().Common.DailyGiftManager;
  }
  void Open() {
    PDailyGiftCtr::Show(true);
    Settle();
  }
  // "Next gift in hh:mm:sss" for the time left until the next midnight of the game clock.
  static std::string NextIn() {
    const int64_t left = Gift().GetTimeNextClaim() - FScript::GetCurrentTime();
    const int64_t s = (left + kTicksPerSecond - 1) / kTicksPerSecond;
    return fmt::format("Next gift in {:02}:{:02}:{:02}s", s / 3600, s / 60 % 60, s % 60);
  }

  PDailyGiftCtr& p = popups->dailyGift();
};

TEST_F(PDailyGiftCtrTest, AWaitingGiftShowsItsDayAndGemsAndTheClaimTurnsItIntoTheClaimedMarker) {
  Gift().DayClaim = 2;
  DTCtr::GD().Gem.GemValue = 0;
  Open();
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.DayText().text, "Day 3");
  EXPECT_EQ(p.GemText().text, FScript::FormatNumber(1500));
  EXPECT_TRUE(p.ClaimButton().activeInHierarchy());
  EXPECT_FALSE(p.ClaimedMarker().activeInHierarchy());
  EXPECT_FALSE(p.TimeNextText().activeInHierarchy());

  Click(p.ClaimButton());
  EXPECT_EQ(Gift().DayClaim, 3);
  // The popup shows the gift just taken, now claimed, and the countdown to the next one.
  EXPECT_EQ(p.DayText().text, "Day 3");
  EXPECT_EQ(p.GemText().text, FScript::FormatNumber(1500));
  EXPECT_FALSE(p.ClaimButton().activeInHierarchy());
  EXPECT_TRUE(p.ClaimedMarker().activeInHierarchy());
  EXPECT_EQ(p.TimeNextText().text, NextIn());
  // A second press in the same day pays nothing more.
  Click(p.ClaimButton());
  RunReal(4);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 1500);
  EXPECT_EQ(Gift().DayClaim, 3);
  // The countdown runs while the popup is open.
  EXPECT_EQ(p.TimeNextText().text, NextIn());
  EXPECT_TRUE(p.IsOpen());
}

TEST_F(PDailyGiftCtrTest, AClaimedGiftShowsTheCountdownAndTheNextGiftAppearsAtMidnight) {
  Gift().DayClaim = 1;
  Gift().TickCheck = FScript::GetCurrentTime();
  Open();
  EXPECT_EQ(p.DayText().text, "Day 1");
  EXPECT_EQ(p.GemText().text, FScript::FormatNumber(5));
  EXPECT_FALSE(p.ClaimButton().activeInHierarchy());
  EXPECT_TRUE(p.ClaimedMarker().activeInHierarchy());
  EXPECT_EQ(p.TimeNextText().text, NextIn());

  // The open popup notices midnight by itself.
  const int64_t toMidnight = Gift().GetTimeNextClaim() - FScript::GetCurrentTime();
  game.manualDeviceClock()->Advance(toMidnight);
  RunReal(1.1);
  EXPECT_EQ(p.DayText().text, "Day 2");
  EXPECT_EQ(p.GemText().text, FScript::FormatNumber(10));
  EXPECT_TRUE(p.ClaimButton().activeInHierarchy());
  EXPECT_FALSE(p.ClaimedMarker().activeInHierarchy());
}

}  // namespace

}  // namespace lanehold
