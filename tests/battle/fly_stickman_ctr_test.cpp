/*
 * Checks the flying figure's cycle: a wait, a flight along a route, an optional tap that opens an
 * offer, and a claim that pays it and sends the figure to the end, where the next wait begins. The
 * tests step simulated frames and read the controller, while the fixture's two subscriptions copy
 * tap and claim events into vectors, so payouts are judged by what was announced. The currency is
 * random, so tests that need a certain one restart flights until it is drawn.
 */
#include "battle/fly_stickman_ctr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/battle_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

struct FlyStickmanTest : BattleFixture {
  FlyStickmanTest() {
    listening.push_back(BattleEvents::ins->flyerTapped.Subscribe([this](Currency c, double v) {
      // Tap events carry no position, so `from` keeps its default here and is filled in for claims
      // alone.
      taps.push_back({c, v, {}});
    }));
    listening.push_back(
        BattleEvents::ins->flyerClaimed.Subscribe([this](Currency c, double v, Vector3 from) {
          claims.push_back({c, v, from});
        }));
  }

  static FlyStickmanCtr& Fly() { return MainGamesCtr::GetFlyStickman(); }
  static Vector3 At() { return Fly().Stickman().position(); }
  // Frames until the next flight starts (the figure shows), at most `limit`.
  int FramesUntilFlight(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Step();
      if (Fly().IsFly()) return frame;
    }
    return -1;
  }
  // A flight carrying `currency` (the kind is drawn at every start).
  void StartFlightCarrying(Currency currency) {
    // A running flight that already carries the wanted currency is kept. With gems drawn about 35
    // percent of the time, 100 misses in a row are practically impossible. The assertion below
    // leaves only this helper, not the calling test.
    for (int i = 0; i < 100 && !(Fly().IsFly() && Fly().GetCurrency() == currency); ++i)
      Fly().SetStartFly();
    ASSERT_EQ(Fly().GetCurrency(), currency);
  }

  struct Heard {
    Currency currency;
    double value;
    Vector3 from;
  };
  std::vector<Heard> taps;
  std::vector<Heard> claims;
};

TEST_F(FlyStickmanTest, GoldIsTenTimesTheBestUpgradeOrTwelveGemsAreTwelveAndGoldComesTwiceAsOften) {
  struct Case {
    double bestUpgrade;
    double gold;
  };
  // Without an upgrade gold is worth 12 instead of 10 * 0 = 0; the other cases are plain tenfold
  // values, 37.5 giving 375.
  for (const Case c : {Case{0, 12}, Case{37.5, 375}, Case{1e6, 1e7}}) {
    DTCtr::GD().BattlePage.UpgradeManager.BestGoldUpgade = c.bestUpgrade;
    int golds = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
      Fly().SetValueReward();
      if (Fly().GetCurrency() == Currency::Gold) {
        ++golds;
        ASSERT_DOUBLE_EQ(Fly().GetValueReward(), c.gold) << "best upgrade " << c.bestUpgrade;
      } else {
        ASSERT_DOUBLE_EQ(Fly().GetValueReward(), 12);
      }
    }
    // Accepts 1220 to 1380 golds out of 2000. The standard deviation of that count is about 21, so
    // a true 0.65 chance rarely misses the range.
    EXPECT_NEAR(golds / static_cast<double>(draws), 0.65, 0.04);
  }
}

TEST_F(FlyStickmanTest, TheWaitRunsInGameTimeSoSpeedTwoHalvesItInRealTime) {
  for (const float speed : {1.0f, 2.0f}) {
    rt.engine.SetTimeScale(speed);
    Fly().SetFinishFly();
    const int frames = FramesUntilFlight(60 * 220);
    ASSERT_GT(frames, 0) << "speed " << speed;
    const double realSeconds = frames / 60.0;
    EXPECT_GE(realSeconds, FlyStickmanCtr::kWaitMin / speed - 0.05) << "speed " << speed;
    EXPECT_LE(realSeconds, FlyStickmanCtr::kWaitMax / speed + 0.05) << "speed " << speed;
    EXPECT_TRUE(Fly().Stickman().activeInHierarchy());
  }
  // Paused, the wait stands still.
  Fly().SetFinishFly();
  rt.engine.SetTimeScale(0);
  // These 240 s of frames exceed the 220 s limit within which a flight did start at speed one, so
  // -1 means the wait did not advance.
  EXPECT_EQ(FramesUntilFlight(60 * 240), -1);
}

TEST_F(FlyStickmanTest, AFlightCrossesTheRouteToItsLastWaypointThenHidesAndSchedulesTheNext) {
  const std::vector<Vector2>& route = Fly().GetRoute();
  Fly().SetStartFly();
  EXPECT_GE(Fly().GetSpeed(), FlyStickmanCtr::kSpeedMin);
  EXPECT_LE(Fly().GetSpeed(), FlyStickmanCtr::kSpeedMax);
  EXPECT_FLOAT_EQ(At().x, route.front().x);
  Vector3 last = At();
  int maxIndex = 0;
  int frames = 0;
  for (; Fly().IsFly() && frames < 60 * 60; ++frames) {
    // Position and index are read before the step, because the end of a flight puts the figure
    // back at the first waypoint and a later reading would lose where it got to.
    last = At();
    maxIndex = std::max(maxIndex, Fly().GetIndex());
    Step();
  }
  ASSERT_FALSE(Fly().IsFly()) << "the flight never ended";
  EXPECT_EQ(maxIndex, static_cast<int>(route.size()) - 1);
  const Vector2 end = route.back();
  // kReachedSq is a squared distance, hence the root. The extra 0.1 allows for `last` being taken
  // before the step that ended the flight.
  EXPECT_LT(std::hypot(last.x - end.x, last.y - end.y),
            std::sqrt(FlyStickmanCtr::kReachedSq) + 0.1);
  // The route runs leftwards: the figure faces left.
  EXPECT_EQ(Fly().GetFace(), -1);
  EXPECT_FALSE(Fly().Stickman().activeSelf());
  EXPECT_FLOAT_EQ(At().x, route.front().x);
  EXPECT_TRUE(Fly().GetDuration().IsRunning());
  EXPECT_TRUE(taps.empty());
  EXPECT_TRUE(claims.empty());
}

TEST_F(FlyStickmanTest, ATapHangsItInTheAirOnceAndLettingGoResumesFromThere) {
  StartFlightCarrying(Currency::Gem);
  RunGameSeconds(2);
  FlyStickmanCtr::BtClick();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].currency, Currency::Gem);
  EXPECT_DOUBLE_EQ(taps[0].value, 12);
  const Vector3 hung = At();
  RunGameSeconds(3);
  FlyStickmanCtr::BtClick();
  EXPECT_EQ(taps.size(), 1u) << "a second tap while the offer is open";
  EXPECT_FLOAT_EQ(At().x, hung.x);
  EXPECT_FLOAT_EQ(At().y, hung.y);

  FlyStickmanCtr::SetPause(false);
  Step();
  const float moved = std::hypot(At().x - hung.x, At().y - hung.y);
  EXPECT_GT(moved, 0);
  // One frame of travel is the upper bound: catching up on the 3 s spent hanging would move it
  // about 180 times as far.
  EXPECT_LE(moved, Fly().GetSpeed() / 60 + 1e-4f) << "it goes on from where it hung";
  EXPECT_TRUE(Fly().IsFly());
}

TEST_F(FlyStickmanTest, AClaimPaysOnceFromTheCameraAndDashesToTheEndWhereTheNextIsScheduled) {
  // Set before the flight starts, since the reward is drawn at the start: gold is then worth 10 *
  // 40 = 400.
  DTCtr::GD().BattlePage.UpgradeManager.BestGoldUpgade = 40;
  StartFlightCarrying(Currency::Gold);
  RunGameSeconds(1);
  FlyStickmanCtr::BtClick();
  FlyStickmanCtr::SetClaim();
  FlyStickmanCtr::SetClaim();
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0].currency, Currency::Gold);
  EXPECT_DOUBLE_EQ(claims[0].value, 400);
  const Vector2 cam = MainGamesCtr::GetCommonAssets().GetPosCam();
  EXPECT_FLOAT_EQ(claims[0].from.x, cam.x);
  EXPECT_FLOAT_EQ(claims[0].from.y, cam.y);
  EXPECT_TRUE(Fly().IsClaim());
  EXPECT_FALSE(Fly().IsPause());
  EXPECT_FLOAT_EQ(Fly().GetSpeed(), FlyStickmanCtr::kClaimSpeed);
  EXPECT_EQ(Fly().GetIndex(), static_cast<int>(Fly().GetRoute().size()) - 1);
  FlyStickmanCtr::BtClick();
  EXPECT_TRUE(taps.size() == 1u) << "a claimed flyer takes no tap";

  // About 16 units at 10 per second.
  RunGameSeconds(2);
  EXPECT_FALSE(Fly().IsFly());
  EXPECT_TRUE(Fly().GetDuration().IsRunning());
  EXPECT_EQ(claims.size(), 1u);
}

TEST_F(FlyStickmanTest, ANewRunTakesAnUntouchedFlightAwayButNotOneWhoseOfferIsOpen) {
  Fly().SetStartFly();
  RunGameSeconds(1);
  events.RunReset();
  EXPECT_FALSE(Fly().IsFly());
  EXPECT_FALSE(Fly().Stickman().activeSelf());
  EXPECT_TRUE(Fly().GetDuration().IsRunning());

  Fly().SetStartFly();
  // The tap is what separates this flight from the one the reset removed above.
  FlyStickmanCtr::BtClick();
  events.RunReset();
  EXPECT_TRUE(Fly().IsFly());
  FlyStickmanCtr::SetClaim();
  EXPECT_EQ(claims.size(), 1u) << "the advert watched for it still pays";

  // While the battle is not active the figure does not move.
  Fly().SetStartFly();
  const Vector3 start = At();
  MainGamesCtr::SetGameActive(false);
  RunGameSeconds(1);
  EXPECT_FLOAT_EQ(At().x, start.x);
  MainGamesCtr::SetGameActive(true);
  RunGameSeconds(1);
  // A smaller x means progress, because the route runs leftwards.
  EXPECT_LT(At().x, start.x);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
