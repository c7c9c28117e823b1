#include "battle/countdowns.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lanehold {

namespace {

constexpr double kFrame = 1.0 / 60;

struct CountdownsTest : ::testing::Test {
  lanehold::Engine engine;
  lanehold::Node host{engine, "host"};
  std::vector<uint64_t> calls;  // frame numbers of the calls

  std::function<void()> Record() {
    return [this] { calls.push_back(engine.FrameCount()); };
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
};

TEST_F(CountdownsTest, LoopCallsOncePerPeriodAndEveryStartWaitsAFullPeriod) {
  std::vector<double> times;
  Countdowns cd;
  cd.Ini(
      host, 0.2f,
      [&] {
        times.push_back(engine.Time());
        calls.push_back(engine.FrameCount());
      },
      true);
  cd.StartCountown();
  Run(36);
  ASSERT_EQ(calls, (std::vector<uint64_t>{12, 24, 36}));
  EXPECT_NEAR(times[0], 0.2, 1e-4);
  EXPECT_NEAR(times[1], 0.4, 1e-4);
  EXPECT_NEAR(times[2], 0.6, 1e-4);

  // Stopped at frame 40, started again at frame 50: the next call is a full period later.
  Run(4);
  cd.StopCountdown();
  EXPECT_FALSE(cd.IsRunning());
  Run(10);
  cd.StartCountown();
  Run(12);
  EXPECT_EQ(calls.back(), 62u);

  // Restarting a running loop also waits a full period.
  Run(6);
  cd.StartCountown();
  Run(12);
  EXPECT_EQ(calls, (std::vector<uint64_t>{12, 24, 36, 62, 80}));
}

TEST_F(CountdownsTest, OneShotCallsOnceAndEnds) {
  Countdowns cd;
  cd.Ini(host, 0.5f, Record(), false);
  cd.StartCountown();
  Run(120);
  EXPECT_EQ(calls, (std::vector<uint64_t>{30}));
  EXPECT_FALSE(cd.IsRunning());
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(CountdownsTest, ZeroPeriodLoopCallsEveryFrameButNotWhilePaused) {
  Countdowns cd;
  cd.Ini(host, 0, Record(), true);
  cd.StartCountown();
  EXPECT_TRUE(calls.empty());  // the first call is one frame later, not at the start
  Run(3);
  engine.SetTimeScale(0);
  Run(5);
  engine.SetTimeScale(1);
  Run(1);
  EXPECT_EQ(calls, (std::vector<uint64_t>{1, 2, 3, 9}));
}

TEST_F(CountdownsTest, PeriodChangeAppliesFromTheNextWaitThatStarts) {
  Countdowns cd;
  cd.Ini(host, 0.1f, Record(), true);
  cd.StartCountown();
  Run(6);
  cd.SetTime(0.5f);  // the wait begun at frame 6 keeps its 0.1 s
  Run(36);
  EXPECT_EQ(calls, (std::vector<uint64_t>{6, 12, 42}));
}

TEST_F(CountdownsTest, InactiveHostRunsNothingAndDeactivationStopsForGood) {
  Countdowns cd;
  cd.Ini(host, 0.1f, Record(), true);

  host.SetActive(false);
  cd.StartCountown();
  host.SetActive(true);
  Run(30);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(cd.IsRunning());

  cd.StartCountown();
  Run(6);
  ASSERT_EQ(calls.size(), 1u);
  host.SetActive(false);
  Run(1);
  host.SetActive(true);  // reactivating does not bring it back
  Run(30);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(cd.IsRunning());
}

TEST_F(CountdownsTest, MissingActionIsSkipped) {
  Countdowns cd;
  cd.Ini(host, 0, nullptr, true);
  cd.StartCountown();
  Run(3);
  EXPECT_TRUE(cd.IsRunning());
}

TEST_F(CountdownsTest, OneShotRestartedByItsOwnActionKeepsRunningAndCanBeStopped) {
  Countdowns cd;
  cd.Ini(
      host, 0.5f,
      [&] {
        calls.push_back(engine.FrameCount());
        cd.StartCountown();
      },
      false);
  cd.StartCountown();
  Run(70);
  EXPECT_EQ(calls, (std::vector<uint64_t>{30, 60}));
  EXPECT_TRUE(cd.IsRunning());
  cd.StopCountdown();
  Run(100);
  EXPECT_EQ(calls, (std::vector<uint64_t>{30, 60}));
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
}

TEST_F(CountdownsTest, ActionMayReplaceItselfOrDestroyItsCountdown) {
  // Replacing the action from inside it takes effect from the next call.
  Countdowns cd;
  int second = 0;
  cd.Ini(
      host, 0,
      [&] {
        cd.Ini(
            host, 0, [&] { ++second; }, true);
      },
      true);
  cd.StartCountown();
  Run(3);
  EXPECT_EQ(second, 2);

  // A countdown destroyed by its own action is never resumed again.
  auto owned = std::make_unique<Countdowns>();
  owned->Ini(
      host, 0,
      [&] {
        calls.push_back(engine.FrameCount());
        owned.reset();
      },
      true);
  owned->StartCountown();
  Run(3);
  EXPECT_EQ(calls, (std::vector<uint64_t>{4}));
}

TEST_F(CountdownsTest, DestroyingACountdownStopsItsSequence) {
  {
    Countdowns cd;
    cd.Ini(host, 0, Record(), true);
    cd.StartCountown();
    Run(2);
  }
  EXPECT_EQ(engine.RunningSequenceCount(), 0u);
  Run(5);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

}  // namespace lanehold
