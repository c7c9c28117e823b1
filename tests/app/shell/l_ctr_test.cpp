#include "app/shell/l_ctr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/headless_runtime.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

struct LCtrTest : ::testing::Test {
  test::HeadlessRuntime rt;
  DTCtr dt;
  LCtr l{rt.engine, 540, 960};
  std::vector<std::string> events;

  void SetUp() override {
    l.playBattleMusic = [this] { events.push_back("music"); };
    l.startGame = [this] { events.push_back("start"); };
  }
  // Frames until the boot ends, at most `limit`.
  int RunToEnd(int limit = 1000) {
    int frames = 0;
    while (!l.IsDone() && frames < limit) {
      rt.driver.Step(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(LCtrTest, InstantWorkTakesAnnounceAndPollPerStepPlusTheWaitsAndTheFinalClimb) {
  // Nine work steps of two frames, the 11-poll and 3-poll waits with their announcements,
  // then 98 % -> 99 % -> 100 %.
  constexpr int kExpected = 9 * 2 + (1 + 11) + (1 + 3) + 2;
  EXPECT_EQ(RunToEnd(), kExpected);
  EXPECT_EQ(l.Process(), 100);
  EXPECT_EQ(l.PercentText(), "100%");
  EXPECT_FALSE(l.IsBoxShown());
  EXPECT_EQ(events, (std::vector<std::string>{"music", "start"}));
  // Once done, further frames change nothing and start nothing again.
  rt.driver.Step(10);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(l.StepMessage(), "RunGold game...");
}

TEST_F(LCtrTest, EachStepIsAnnouncedWithItsMessageAndOnePointOfProgress) {
  EXPECT_EQ(l.PercentText(), "0%");
  EXPECT_EQ(l.VersionText().rfind("Ver: ", 0), 0u);
  std::vector<int> announced;
  l.onAnnounce = [&](int step, std::string_view message) {
    announced.push_back(step);
    EXPECT_EQ(message, LCtr::kStepMessages[static_cast<size_t>(step)]);
    EXPECT_EQ(l.Process(), step + 1);
  };
  for (int step = 0; step < LCtr::kWorkStepCount; ++step) {
    rt.driver.Step(1);
    EXPECT_EQ(l.StepMessage(), LCtr::kStepMessages[static_cast<size_t>(step)]);
    EXPECT_FLOAT_EQ(l.BarWidth(), static_cast<float>(step + 1) / 100.0f * 932.65f);
    rt.driver.Step(1);
  }
  RunToEnd();
  EXPECT_EQ(announced.size(), static_cast<size_t>(LCtr::kStepCount));
}

TEST_F(LCtrTest, LastStepHoldsNinetyEightPercent) {
  while (l.ProcessCheck() < 10) rt.driver.Step(1);
  rt.driver.Step(1);  // announced
  EXPECT_EQ(l.Process(), 11);
  rt.driver.Step(1);
  EXPECT_EQ(l.Process(), 98);
  EXPECT_EQ(l.PercentText(), "98%");
  EXPECT_EQ(l.StepMessage(), "RunGold game...");
}

TEST_F(LCtrTest, UnfinishedWorkHoldsTheBootAtItsStepWithItsMessage) {
  bool loginDone = false;
  int polls = 0;
  l.workSteps[6] = [&] {
    ++polls;
    return loginDone;
  };
  rt.driver.Step(200);
  EXPECT_EQ(l.ProcessCheck(), 6);
  EXPECT_EQ(l.StepMessage(), "Login server...");
  EXPECT_EQ(polls, 199 - 12);
  // The id line appears as soon as the login reports it, while the boot goes on.
  DTCtr::GS().GS_UserProfile.PlayerId = "ABC123";
  EXPECT_FALSE(l.IsIdShown());
  l.SetTxPlayerId();
  EXPECT_EQ(l.IdText(), "ID: ABC123");
  EXPECT_TRUE(l.IsIdShown());
  loginDone = true;
  EXPECT_GT(RunToEnd(), 0);
  EXPECT_TRUE(l.IsDone());
}

TEST_F(LCtrTest, ConnectionGateHoldsStepsThatCheckOnEveryPollAndOthersOnlyUntilStarted) {
  bool blocked = false;
  l.connectionBlocked = [&] { return blocked; };
  int localizationPolls = 0;
  bool localizationDone = false;
  l.workSteps[3] = [&] {
    ++localizationPolls;
    return localizationDone;
  };
  while (l.ProcessCheck() < 3) rt.driver.Step(1);
  rt.driver.Step(2);  // announce, first poll: started
  EXPECT_EQ(localizationPolls, 1);
  blocked = true;
  rt.driver.Step(3);
  EXPECT_EQ(localizationPolls, 4);  // started: the gate no longer applies
  localizationDone = true;
  rt.driver.Step(1);
  EXPECT_EQ(l.ProcessCheck(), 4);
  rt.driver.Step(10);
  EXPECT_EQ(l.ProcessCheck(), 4);  // the local config step checks on every poll
  blocked = false;
  RunToEnd();
  EXPECT_TRUE(l.IsDone());
}

TEST_F(LCtrTest, BackendStatusReplacesTheStepMessageWhileSet) {
  std::string status;
  l.statusText = [&] { return status; };
  rt.driver.Step(1);
  EXPECT_EQ(l.MessageText(), "loading plugin Firebase...");
  status = "Server not answering, retrying in 2 s...";
  EXPECT_EQ(l.MessageText(), status);
  status.clear();
  EXPECT_EQ(l.MessageText(), "loading plugin Firebase...");
}

TEST(LCtrAspect, TallScreensGetTheTallLayout) {
  struct Case {
    int w, h;
    float cm;
  };
  for (const Case c : {Case{1080, 2400, 0}, Case{1080, 1920, 1}, Case{540, 960, 1},
                       Case{1080, 2028, 1}, Case{1080, 2029, 0}}) {
    EXPECT_EQ(LCtr::AspectFlag(c.w, c.h), c.cm) << c.w << "x" << c.h;
  }
}

}  // namespace

}  // namespace lanehold
