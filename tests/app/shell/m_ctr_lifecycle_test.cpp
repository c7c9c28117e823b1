/*
 * Sends foreground, background, pause and quit events through a real MCtr and checks what the game
 * does in response and in which order. Leaving saves, schedules notifications and freezes the
 * clock; returning asks the backend for the time, and a good answer starts a five-frame countdown
 * before the next trip is accepted. The fixture gathers signals and observed state changes into
 * one log and holds the fake backend's mutex, so an answer arrives only through AnswerResync.
 * Tests call Clear between phases to compare just the entries that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/m_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"
#include "platform/headless/headless_app_events.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "platform/headless/simulated_advert_network.hpp"
#include "platform/reachability.hpp"
#include "platform/system/json_lines_analytics.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

#include <unistd.h>

namespace lanehold {

namespace {

using lanehold::kTicksPerMinute;
using lanehold::kTicksPerSecond;

// The clock controller with what it reaches on leaving and returning: the game data in a
// folder, the advert plugin, the no-connection popup and the backend, whose clock answers
// only when the test lets it.
class MCtrLifecycleFiles : public testing::Test {
 protected:
  MCtrLifecycleFiles() {
    dt.SetDataDir(folder.path());
    dt.SetSaveKey(test::kTestSaveKey);
    ProgressionEvents::ins = &rules;
  }
  ~MCtrLifecycleFiles() override {
    // Clears the static pointer only while it still refers to this fixture's member, which is
    // about to be destroyed.
    if (ProgressionEvents::ins == &rules) ProgressionEvents::ins = nullptr;
  }
  void SetUp() override {
    DTCtr::GC().System.TimeAutoSaveGame = 2;
    mctr.ConnectAppEvents(events);
    listening.push_back(rules.gameDataSaved.Subscribe(
        [this](bool isSaveTimeQuit) { Record(isSaveTimeQuit ? "save(quit)" : "save"); }));
    listening.push_back(mctr.scheduleNotifications.Subscribe([this] { Record("schedule"); }));
    listening.push_back(mctr.resetNotifications.Subscribe([this] { Record("reset"); }));
    RaiseVideoFlag();
    MCtr::SetPlayGame(true);
    MCtr::StartSystemTime();
  }

  // What the game did, in order. A clock request shows as "resync" and the pending-video
  // flag (raised by the test) cleared as "clearVideo", each where it is first seen.
  void Record(std::string what) {
    // State changes are noted before the event is added, so something that changed earlier also
    // stands earlier in the log. A flag cleared before the save would show as "clearVideo" ahead
    // of "save(quit)".
    Note();
    log.push_back(std::move(what));
  }
  const std::vector<std::string>& Log() {
    Note();
    return log;
  }
  void Clear() {
    // Takes in pending changes first, so something that happened before the call cannot appear in
    // the new log. The video flag is then raised again for the next leave to clear.
    Note();
    log.clear();
    RaiseVideoFlag();
  }
  void Note() {
    if (videoFlagRaised && !plugins.checkVideo) {
      videoFlagRaised = false;
      log.push_back("clearVideo");
    }
    // Logs only the change from idle to pending. A retry shows as a second "resync" only if Note
    // saw the idle state in between, which is why AnswerResync calls it again after the answer.
    const bool resyncing = mctr.IsResyncPending();
    if (resyncing && !resyncSeen) log.push_back("resync");
    resyncSeen = resyncing;
  }
  void RaiseVideoFlag() {
    plugins.checkVideo = true;
    videoFlagRaised = true;
  }

  // The backend's answer to the clock request: on success it has unfrozen the clock.
  void AnswerResync(bool ok) {
    Note();
    ASSERT_TRUE(mctr.IsResyncPending());
    fake.down = !ok;
    // Converts ticks since 1970 to milliseconds at 10,000 ticks each: 10,000,000 ticks, one
    // second, become 1,000. The fake therefore reports the same time as the device clock.
    fake.unixMillis = (device.UtcNowTicks() - lanehold::TicksFromDate({1970, 1, 1})) / 10'000;
    // Releasing the mutex lets the waiting request reach the fake, and WaitIdle returns when it is
    // finished. The lock is taken back before `calls` is read, and Pump then hands the answer to
    // the game.
    backendHeld.unlock();
    client.WaitIdle();
    backendHeld.lock();
    // `calls` grows through the whole test, so it is compared with a running count of answers. A
    // duplicate request would make it too large, and failed answers count as well.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "GET /v1/time"), ++answered)
        << "one request per answer";
    client.Pump();
    Note();
  }
  // The no-connection popup closed, with the network as given.
  void SetNetwork(bool reachable) {
    // The popup is closed with the network up, and only then is the wanted state set. With
    // `reachable` false, the popup is down until the next connectivity check raises it.
    network.reachable = true;
    connection.BtBack();
    network.reachable = reachable;
  }
  bool Frozen() const { return FScript::Clock().isFakeTime; }

  const int64_t start = lanehold::TicksFromDateTime({2026, 3, 14}, 12, 0, 0);
  lanehold::test::HeadlessRuntime rt{start};
  // The references are short names into `rt`, so `rt` must stay declared before them.
  lanehold::Engine& engine = rt.engine;
  lanehold::ManualDeviceClock& device = rt.device;
  lanehold::HeadlessDriver& driver = rt.driver;
  test::TempDir folder{"lanehold-mctr"};
  ProgressionEvents rules;
  DTCtr dt;
  lanehold::HeadlessAppEvents events;
  FixedReachability network;
  PCheckConnectionCtr connection{network, true};
  JsonLinesAnalytics analytics;
  SimulatedAdvertNetwork adverts{engine};
  PluginManagersCtr plugins{engine, analytics, adverts};
  test::FakeBackendTransport fake;
  // Members are destroyed in reverse order, so the lock declared further down is released before
  // the client goes. A request still waiting on the mutex can then finish.
  QueuedBackendClient client{std::make_unique<test::TransportRef>(fake)};
  // Held by pointer so that a test can remove the backend controller partway through.
  std::unique_ptr<PlayfabCtr> playfab = std::make_unique<PlayfabCtr>(engine, client, "device-A");
  // Held while the test runs: the backend answers, as a real one would, only later.
  std::unique_lock<std::mutex> backendHeld{fake.mutex};
  MCtr mctr{engine};

  std::vector<std::string> log;
  bool videoFlagRaised = false;
  bool resyncSeen = false;
  long answered = 0;
  // Declared last and so destroyed first: the subscriptions end before the log they write to and
  // the signals they listen to.
  std::vector<Subscription> listening;
};

TEST_F(MCtrLifecycleFiles, LeaveAndReturnRunOncePerTripAndWaitFiveFrames) {
  int runs = 0;
  TIMETASK_INFO task{[&] {
    ++runs;
    return true;
  }};
  // The task is registered by address and lives on this test's stack, so it has to be removed
  // before the test ends.
  MCtr::AddTask(&task);

  events.GoToBackground();  // focus lost, then paused: one leave
  events.LoseFocus();
  EXPECT_EQ(Log(), (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(FScript::GetCurrentTime(), start);
  EXPECT_TRUE(mctr.IsLockOut());

  // Away for an hour: the frozen clock keeps the tick idle.
  device.Advance(60 * kTicksPerMinute);
  driver.RunRealSeconds(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(FScript::GetCurrentTime(), start);
  EXPECT_TRUE(mctr.IsLockOut()) << "the latch holds while away";

  Clear();
  events.ReturnToForeground();
  events.GainFocus();
  EXPECT_EQ(Log(), (std::vector<std::string>{"resync"})) << "one request per return";
  EXPECT_TRUE(mctr.IsLockIn());
  driver.Step(1);
  EXPECT_EQ(engine.UnscaledDeltaTime(), 0) << "the time away is not one long first frame";
  driver.Step(2);
  EXPECT_EQ(mctr.timeDelay, 0) << "nothing counts down before the answer";

  AnswerResync(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"resync", "reset"}));
  EXPECT_EQ(mctr.timeDelay, 5);
  // Four of the five frames bring the countdown to 1, and both latches must still hold. The fifth
  // frame below brings it to 0 and opens them together.
  driver.Step(4);
  EXPECT_EQ(mctr.timeDelay, 1);
  EXPECT_TRUE(mctr.IsLockOut());
  EXPECT_TRUE(mctr.IsLockIn());
  events.LoseFocus();  // still latched: ignored
  EXPECT_EQ(Log().size(), 2u);

  driver.Step(1);
  EXPECT_EQ(mctr.timeDelay, 0);
  EXPECT_FALSE(mctr.IsLockOut());
  EXPECT_FALSE(mctr.IsLockIn());
  EXPECT_EQ(MCtr::GetGameRuntime(), 0) << "the play time restarts on the return";

  driver.RunRealSeconds(2);
  EXPECT_GE(runs, 1) << "the tick works again";

  // The next trip is accepted.
  Clear();
  events.LoseFocus();
  EXPECT_EQ(Log(), (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  MCtr::RemoveTask(&task);
}

// Each case blocks one leave and one return by a different condition, and neither may log, latch
// or freeze the clock. An empty log also means the raised video flag was left alone.
TEST_F(MCtrLifecycleFiles, ForegroundChangesAreGated) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"game not started", [] { MCtr::SetPlayGame(false); }},
      {"processing overlay", [] { MCtr::ShowProcessedPanel(true); }},
      {"video advert playing", [this] { plugins.isPlayVideo = true; }},
      // Each event's connectivity check finds no network and raises the popup.
      {"no-connection popup raised", [this] { SetNetwork(false); }},
  };
  for (const Case& c : cases) {
    // Undoes what the previous case arranged, so each case is blocked by its own condition alone.
    MCtr::SetPlayGame(true);
    MCtr::ShowProcessedPanel(false);
    plugins.isPlayVideo = false;
    SetNetwork(true);
    Clear();
    c.arrange();
    events.LoseFocus();
    // Arranged again because the first event may have changed the state: in the popup case it
    // raised the popup, which must be closed for the second event to make its own check.
    c.arrange();
    events.GainFocus();
    EXPECT_TRUE(Log().empty()) << c.name;
    EXPECT_FALSE(mctr.IsLockOut()) << c.name;
    EXPECT_FALSE(Frozen()) << c.name;
  }
}

TEST_F(MCtrLifecycleFiles, PauseEventsStandInForFocusOnlyDuringAVideo) {
  events.Pause();
  events.Resume();
  EXPECT_TRUE(Log().empty()) << "without a video the pause events are ignored";

  plugins.isPlayVideo = true;
  events.LoseFocus();  // ignored while the video plays
  EXPECT_TRUE(Log().empty());
  events.Pause();
  EXPECT_EQ(Log(), (std::vector<std::string>{"save(quit)", "schedule", "clearVideo"}));
  EXPECT_TRUE(mctr.IsLockOut());
  plugins.isPlayVideo = false;
  events.LoseFocus();  // the shared latch holds: one leave per trip
  EXPECT_EQ(Log().size(), 3u);

  plugins.isPlayVideo = true;
  // The pause pair and the focus pair share their latches. The return is taken on Resume, and the
  // GainFocus that follows adds nothing: three entries from leaving plus one "resync" make four.
  events.Resume();
  EXPECT_EQ(Log().back(), "resync");
  plugins.isPlayVideo = false;
  events.GainFocus();
  EXPECT_EQ(Log().back(), "resync");
  EXPECT_EQ(Log().size(), 4u);
  AnswerResync(true);
}

TEST_F(MCtrLifecycleFiles, FailedResyncIsRetriedUntilItSucceeds) {
  events.GoToBackground();
  events.ReturnToForeground();
  // The first request is already pending here and is dropped from the log, so the entries checked
  // below come from retries alone.
  Clear();
  AnswerResync(false);
  // A failed answer changes nothing the player could use: the clock stays frozen, the countdown
  // does not start and the return stays latched.
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(mctr.timeDelay, 0);
  EXPECT_TRUE(mctr.IsLockIn());

  // Stops half a second before the retry is due, and the next run ends half a second after it, so
  // the delay is checked from both sides.
  driver.RunRealSeconds(MCtr::kResyncRetrySeconds - 0.5);
  EXPECT_TRUE(Log().empty());
  driver.RunRealSeconds(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"resync"}));

  AnswerResync(false);
  // The delay is counted again from the second failure, so each failed answer is followed by one
  // more request.
  driver.RunRealSeconds(MCtr::kResyncRetrySeconds + 0.5);
  EXPECT_EQ(Log(), (std::vector<std::string>{"resync", "resync"}));
  AnswerResync(true);
  // Five frames use up the countdown that the good answer started, which releases both latches.
  driver.Step(5);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(mctr.IsLockIn());
  EXPECT_FALSE(mctr.IsLockOut());
  driver.RunRealSeconds(3 * MCtr::kResyncRetrySeconds);
  EXPECT_EQ(Log(), (std::vector<std::string>{"resync", "resync", "reset"})) << "no more retries";
}

TEST_F(MCtrLifecycleFiles, WithoutABackendTheReturnUnfreezesAtOnce) {
  // With no backend controller there is nobody to ask for the time, so the return falls back to
  // the device clock. The ten minutes away show up at once and the countdown starts without an
  // answer.
  playfab.reset();
  events.GoToBackground();
  ASSERT_TRUE(Frozen());
  device.Advance(10 * kTicksPerMinute);
  events.ReturnToForeground();
  EXPECT_FALSE(Frozen());
  EXPECT_EQ(FScript::GetCurrentTime(), start + 10 * kTicksPerMinute);
  EXPECT_EQ(mctr.timeDelay, 5);
}

TEST_F(MCtrLifecycleFiles, QuitSavesOnlyAfterTheGameStarted) {
  events.Quit();
  // Quitting saves and schedules like leaving, but it neither clears the video flag nor freezes
  // the clock.
  EXPECT_EQ(Log(), (std::vector<std::string>{"save(quit)", "schedule"}));
  EXPECT_FALSE(Frozen());

  Clear();
  MCtr::SetPlayGame(false);
  events.Quit();
  EXPECT_TRUE(Log().empty());
}

TEST_F(MCtrLifecycleFiles, LeavingStillFreezesWhenTheSaveFails) {
  // Removing the data folder makes the save fail, so no "save(quit)" is logged. The remaining
  // steps of leaving must run all the same, or the clock would keep going while the player is
  // away.
  std::filesystem::remove_all(folder.path());
  events.LoseFocus();
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(Log(), (std::vector<std::string>{"schedule", "clearVideo"}));
}

// Reads the trace lines back from the log file.
class MCtrTraceFiles : public MCtrLifecycleFiles {
 protected:
  void SetUp() override {
    // The base set-up starts the game first; without it the focus events would be ignored and
    // there would be nothing to trace.
    MCtrLifecycleFiles::SetUp();
    lanehold::log::SetFile(path);
  }
  void TearDown() override {
    // Logging is turned away from the file before the file is deleted.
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
  // Without a backend the return needs no answer, so five frames are enough to release the
  // latches. The leave made at the top of the test still holds them, and a second LoseFocus would
  // otherwise be ignored and leave no trace line.
  playfab.reset();
  events.GainFocus();
  driver.Step(5);
  events.LoseFocus();
  const std::string text = Logged();
  EXPECT_NE(text.find("<color=green>in focus</color>"), std::string::npos);
  EXPECT_NE(text.find("<color=green>out focus</color>"), std::string::npos);
}

}  // namespace

}  // namespace lanehold
