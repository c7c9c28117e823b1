#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shell/m_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "engine/engine.hpp"
#include "platform/headless/headless_app_events.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

#include <unistd.h>

namespace lanehold {

namespace {

using lanehold::kTicksPerMinute;
using lanehold::kTicksPerSecond;

class MCtrLifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    DTCtr::GC().System.TimeAutoSaveGame = 2;
    mctr.ConnectAppEvents(events);
    mctr.saveAllGameData = [this](bool isSaveTimeQuit) { log.push_back(Save(isSaveTimeQuit)); };
    mctr.scheduleNotifications = [this] { log.push_back("schedule"); };
    mctr.resetNotifications = [this] { log.push_back("reset"); };
    mctr.clearCheckVideo = [this] { log.push_back("clearVideo"); };
    mctr.isPlayVideo = [this] { return videoPlaying; };
    mctr.checkConnectionPopup = [this] { return popupRaised; };
    // The backend answers later, as a real request would.
    mctr.checkLocalTimeOffset = [this](std::function<void(bool)> done) {
      log.push_back("resync");
      pendingResync = std::move(done);
    };
    MCtr::SetPlayGame(true);
    MCtr::StartSystemTime();
  }
  static std::string Save(bool isSaveTimeQuit) { return isSaveTimeQuit ? "save(quit)" : "save"; }
  // The backend's answer: on success it has unfrozen the clock.
  void AnswerResync(bool ok) {
    ASSERT_TRUE(pendingResync);
    if (ok) FScript::Clock().isFakeTime = false;
    auto done = std::move(pendingResync);
    pendingResync = nullptr;
    done(ok);
  }
  bool Frozen() const { return FScript::Clock().isFakeTime; }

  const int64_t start = lanehold::TicksFromDateTime({2026, 3, 14}, 12, 0, 0);
  lanehold::test::HeadlessRuntime rt{start};
  lanehold::Engine& engine = rt.engine;
  lanehold::ManualDeviceClock& device = rt.device;
  lanehold::HeadlessDriver& driver = rt.driver;
  DTCtr dt;
  lanehold::HeadlessAppEvents events;
  MCtr mctr{engine};

  std::vector<std::string> log;
  std::function<void(bool)> pendingResync;
  bool videoPlaying = false;
  bool popupRaised = false;
};

TEST_F(MCtrLifecycleTest, LeaveAndReturnRunOncePerTripAndWaitFiveFrames) {
  int runs = 0;
  TIMETASK_INFO task{[&] {
    ++runs;
    return true;
  }};
  MCtr::AddTask(&task);

  events.GoToBackground();  // focus lost, then paused: one leave
  events.LoseFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(FScript::GetCurrentTime(), start);
  EXPECT_TRUE(mctr.IsLockOut());

  // Away for an hour: the frozen clock keeps the tick idle.
  device.Advance(60 * kTicksPerMinute);
  driver.RunRealSeconds(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(FScript::GetCurrentTime(), start);
  EXPECT_TRUE(mctr.IsLockOut()) << "the latch holds while away";

  log.clear();
  events.ReturnToForeground();
  events.GainFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"resync"})) << "one request per return";
  EXPECT_TRUE(mctr.IsLockIn());
  driver.Step(1);
  EXPECT_EQ(engine.UnscaledDeltaTime(), 0) << "the time away is not one long first frame";
  driver.Step(2);
  EXPECT_EQ(mctr.timeDelay, 0) << "nothing counts down before the answer";

  AnswerResync(true);
  EXPECT_EQ(log, (std::vector<std::string>{"resync", "reset"}));
  EXPECT_EQ(mctr.timeDelay, 5);
  driver.Step(4);
  EXPECT_EQ(mctr.timeDelay, 1);
  EXPECT_TRUE(mctr.IsLockOut());
  EXPECT_TRUE(mctr.IsLockIn());
  events.LoseFocus();  // still latched: ignored
  EXPECT_EQ(log.size(), 2u);

  driver.Step(1);
  EXPECT_EQ(mctr.timeDelay, 0);
  EXPECT_FALSE(mctr.IsLockOut());
  EXPECT_FALSE(mctr.IsLockIn());
  EXPECT_EQ(MCtr::GetGameRuntime(), 0) << "the play time restarts on the return";

  driver.RunRealSeconds(2);
  EXPECT_GE(runs, 1) << "the tick works again";

  // The next trip is accepted.
  log.clear();
  events.LoseFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  MCtr::RemoveTask(&task);
}

TEST_F(MCtrLifecycleTest, ForegroundChangesAreGated) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"game not started", [] { MCtr::SetPlayGame(false); }},
      {"processing overlay", [] { MCtr::ShowProcessedPanel(true); }},
      {"video advert playing", [this] { videoPlaying = true; }},
      {"no-connection popup raised", [this] { popupRaised = true; }},
  };
  for (const Case& c : cases) {
    MCtr::SetPlayGame(true);
    MCtr::ShowProcessedPanel(false);
    videoPlaying = popupRaised = false;
    log.clear();
    c.arrange();
    events.LoseFocus();
    events.GainFocus();
    EXPECT_TRUE(log.empty()) << c.name;
    EXPECT_FALSE(mctr.IsLockOut()) << c.name;
    EXPECT_FALSE(Frozen()) << c.name;
  }
}

TEST_F(MCtrLifecycleTest, PauseEventsStandInForFocusOnlyDuringAVideo) {
  events.Pause();
  events.Resume();
  EXPECT_TRUE(log.empty()) << "without a video the pause events are ignored";

  videoPlaying = true;
  events.LoseFocus();  // ignored while the video plays
  EXPECT_TRUE(log.empty());
  events.Pause();
  EXPECT_EQ(log, (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  EXPECT_TRUE(mctr.IsLockOut());
  videoPlaying = false;
  events.LoseFocus();  // the shared latch holds: one leave per trip
  EXPECT_EQ(log.size(), 3u);

  videoPlaying = true;
  events.Resume();
  EXPECT_EQ(log.back(), "resync");
  videoPlaying = false;
  events.GainFocus();
  EXPECT_EQ(log.back(), "resync");
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(MCtrLifecycleTest, FailedResyncIsRetriedUntilItSucceeds) {
  events.GoToBackground();
  events.ReturnToForeground();
  log.clear();
  AnswerResync(false);
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(mctr.timeDelay, 0);
  EXPECT_TRUE(mctr.IsLockIn());

  driver.RunRealSeconds(MCtr::kResyncRetrySeconds - 0.5);
  EXPECT_TRUE(log.empty());
  driver.RunRealSeconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"resync"}));

  AnswerResync(false);
  driver.RunRealSeconds(MCtr::kResyncRetrySeconds + 0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"resync", "resync"}));
  AnswerResync(true);
  driver.Step(5);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(mctr.IsLockIn());
  EXPECT_FALSE(mctr.IsLockOut());
  driver.RunRealSeconds(3 * MCtr::kResyncRetrySeconds);
  EXPECT_EQ(log, (std::vector<std::string>{"resync", "resync", "reset"})) << "no more retries";
}

TEST_F(MCtrLifecycleTest, WithoutABackendTheReturnUnfreezesAtOnce) {
  mctr.checkLocalTimeOffset = nullptr;
  events.GoToBackground();
  ASSERT_TRUE(Frozen());
  device.Advance(10 * kTicksPerMinute);
  events.ReturnToForeground();
  EXPECT_FALSE(Frozen());
  EXPECT_EQ(FScript::GetCurrentTime(), start + 10 * kTicksPerMinute);
  EXPECT_EQ(mctr.timeDelay, 5);
}

TEST_F(MCtrLifecycleTest, QuitSavesOnlyAfterTheGameStarted) {
  events.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"save(quit)", "schedule"}));
  EXPECT_FALSE(Frozen());

  log.clear();
  MCtr::SetPlayGame(false);
  events.Quit();
  EXPECT_TRUE(log.empty());
}

TEST_F(MCtrLifecycleTest, LeavingStillFreezesWhenTheSaveFails) {
  mctr.saveAllGameData = [](bool) { throw std::runtime_error("disk full"); };
  events.LoseFocus();
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(log, (std::vector<std::string>{"schedule", "clearVideo"}));
}

// Reads the trace lines back from the log file.
class MCtrTraceFiles : public MCtrLifecycleTest {
 protected:
  void SetUp() override {
    MCtrLifecycleTest::SetUp();
    lanehold::log::SetFile(path);
  }
  void TearDown() override {
    lanehold::log::SetFile({});
    std::filesystem::remove(path);
  }
  std::string Logged() const {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                               ("lanehold_mctr_trace_" + std::to_string(::getpid()) + ".log");
};

TEST_F(MCtrTraceFiles, TraceLinesOnlyWhenTheConfigurationAsks) {
  events.LoseFocus();
  EXPECT_EQ(Logged().find("out focus"), std::string::npos);

  DTCtr::GC().System.IsShowLogView = true;
  mctr.checkLocalTimeOffset = nullptr;
  events.GainFocus();
  driver.Step(5);
  events.LoseFocus();
  const std::string text = Logged();
  EXPECT_NE(text.find("<color=green>in focus</color>"), std::string::npos);
  EXPECT_NE(text.find("<color=green>out focus</color>"), std::string::npos);
}

}  // namespace

}  // namespace lanehold
