/*
 * Checks the shell's once-per-second tick together with the switches around it: pause, game speed,
 * popup order, the version check, auto-save and the list of timer tasks. The fixture builds a
 * headless runtime and an MCtr on its engine; a test then either calls RunPerSecond by hand, or
 * calls StartGame and lets the driver push time through the engine. Starting the clock asks the
 * registered owners to set up their records and list their tasks, and runs the first tick. Each
 * tick runs the listed tasks, and a task that answers false leaves the list. The list and the
 * owner registry hold raw pointers, so whatever a test registers from its stack must be taken off
 * before it goes out of scope.
 */
#include "app/shell/m_ctr.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/headless_runtime.hpp"
#include "common/temp_dir.hpp"
#include "common/test_save_key.hpp"
#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "platform/headless/headless_driver.hpp"
#include "platform/headless/manual_device_clock.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "progression/timerun2_info.hpp"
#include "progression/timerun_info.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

using lanehold::kTicksPerMinute;
using lanehold::kTicksPerSecond;
using lanehold::TicksFromDateTime;

// An owner with one countdown, as the store items and the quest gem box have.
class CountdownOwner final : public TimerOwner {
 public:
  CountdownOwner(int length, TIMERUN_TYPE unit) : length_(length), unit_(unit) {}
  ~CountdownOwner() override {
    // Both registrations point into this object, so they go before its members do.
    MCtr::RemoveTask(&task);
    MCtr::RemoveTimerOwner(this);
  }
  void FirstSetupTimer() override { record.FirstSetup(length_, unit_); }
  void RegisterTask() override {
    // A countdown that isn't running has nothing to redraw, so it stays off the list until it is
    // started and the owner is asked again.
    if (record.CheckRunTime()) MCtr::AddTask(&task);
  }

  TIMERUN_INFO record;
  int redraws = 0;
  // The redraw is counted before the check, so the tick that finds the countdown over counts too:
  // three seconds give three redraws.
  TIMETASK_INFO task{[this] {
    ++redraws;
    return record.CheckRunTime();
  }};

 private:
  int length_;
  TIMERUN_TYPE unit_;
};

// An owner with a stock of charges, as the power boosters and the free summon have.
class StockOwner final : public TimerOwner {
 public:
  StockOwner(int capacity, int minutesPerCharge)
      : capacity_(capacity), minutes_(minutesPerCharge) {}
  ~StockOwner() override {
    MCtr::RemoveTask(&task);
    MCtr::RemoveTimerOwner(this);
  }
  void FirstSetupTimer() override {
    record.FirstSetup(capacity_, minutes_, TIMERUN_TYPE::AddMinutes);
  }
  void RegisterTask() override {
    // A full stock waits for no charge, so it lists nothing.
    if (!record.CheckIsFullTimes()) MCtr::AddTask(&task);
  }

  TIMERUN2_INFO record;
  int redraws = 0;
  // Here redraws counts returned charges and not ticks, because the callback runs only when a
  // charge has come back. The task stays listed until the stock is full.
  TIMETASK_INFO task{[this] {
    record.CheckEndPerTimes([this] { ++redraws; });
    return !record.CheckIsFullTimes();
  }};

 private:
  int capacity_;
  int minutes_;
};

class MCtrTest : public testing::Test {
 protected:
  // The period is in minutes. SetUp runs after the members are built, so the configs reached
  // through DTCtr belong to dt.
  void SetUp() override { DTCtr::GC().System.TimeAutoSaveGame = 2; }
  // The play flag is set first because starting the clock runs a tick within the call.
  void StartGame() {
    MCtr::SetPlayGame(true);
    MCtr::StartSystemTime();
  }

  struct SaveCall {
    bool isSaveTimeQuit;
    int64_t at;
  };

  // Declaration order matters from here on: start feeds the runtime, the references need the
  // runtime, and mctr needs the engine. Destruction runs backwards, so mctr goes while its engine
  // still exists.
  const int64_t start = TicksFromDateTime({2026, 3, 14}, 12, 0, 0);
  lanehold::test::HeadlessRuntime rt{start};
  lanehold::Engine& engine = rt.engine;
  lanehold::ManualDeviceClock& device = rt.device;
  lanehold::HeadlessDriver& driver = rt.driver;
  DTCtr dt;
  MCtr mctr{engine};
};

// The same with the records kept in a data folder: the saves are heard as they are written,
// with the game clock at that moment.
class MCtrFiles : public MCtrTest {
 protected:
  // The body runs after the members below are built, so the folder exists and the subscription is
  // already listening when the events object becomes the current one.
  MCtrFiles() {
    dt.SetDataDir(folder.path());
    dt.SetSaveKey(test::kTestSaveKey);
    ProgressionEvents::ins = &events;
  }
  ~MCtrFiles() override {
    // Cleared only while it still points here, so that no dangling pointer is left and another
    // object's registration is not undone.
    if (ProgressionEvents::ins == &events) ProgressionEvents::ins = nullptr;
  }

  test::TempDir folder{"lanehold-mctr"};
  ProgressionEvents events;
  std::vector<SaveCall> saves;
  // Declared last, so it is destroyed before the vector it fills and the events it listens to.
  Subscription saved = events.gameDataSaved.Subscribe([this](bool isSaveTimeQuit) {
    saves.push_back({isSaveTimeQuit, FScript::GetCurrentTime()});
  });
};

TEST_F(MCtrTest, PauseAndSpeedDriveTheTimeScale) {
  EXPECT_EQ(engine.TimeScale(), 1);
  MCtr::SetGameSpeed(2);
  EXPECT_EQ(engine.TimeScale(), 2);

  MCtr::SetGamePause(true);
  EXPECT_EQ(engine.TimeScale(), 0);
  // A speed chosen during a pause waits for the resume.
  MCtr::SetGameSpeed(3);
  EXPECT_EQ(engine.TimeScale(), 0);
  MCtr::SetGamePause(false);
  EXPECT_EQ(engine.TimeScale(), 3);
  EXPECT_EQ(mctr.GameSpeed(), 3);
  // Back to 2, so that the end of the overlay can be seen to restore the chosen speed and not the
  // default 1.
  MCtr::SetGameSpeed(2);

  // The processing overlay pauses and blocks foreground changes while it shows.
  MCtr::ShowProcessedPanel(true);
  EXPECT_TRUE(mctr.IsProcessedPanelShown());
  EXPECT_TRUE(mctr.IsRunAd());
  EXPECT_TRUE(mctr.isPauseGame);
  EXPECT_EQ(engine.TimeScale(), 0);
  MCtr::ShowProcessedPanel(false);
  EXPECT_FALSE(mctr.IsProcessedPanelShown());
  EXPECT_FALSE(mctr.IsRunAd());
  EXPECT_EQ(engine.TimeScale(), 2);
}

TEST_F(MCtrTest, GameIsActiveOnlyWhenStartedAndNotPaused) {
  EXPECT_FALSE(MCtr::CheckGameIsActive());
  MCtr::SetPlayGame(true);
  EXPECT_TRUE(MCtr::CheckGameIsActive());
  MCtr::SetGamePause(true);
  EXPECT_FALSE(MCtr::CheckGameIsActive());
  MCtr::SetGamePause(false);
  // The pause is lifted first, so the missing play flag alone explains the next false.
  MCtr::SetPlayGame(false);
  EXPECT_FALSE(MCtr::CheckGameIsActive());
  EXPECT_TRUE(MCtr::CheckAvailableAd());
}

TEST_F(MCtrTest, PopupOrderWrapsAtTheFortiethPopup) {
  // The counter steps before it answers: a fresh MCtr gives 5111 to 5149 for the first 39 popups,
  // and the fortieth falls back to 5110. The cycle is 40 values long.
  for (int i = 1; i <= 39; ++i) ASSERT_EQ(MCtr::GetPopupOrder(), 5110 + i);
  EXPECT_EQ(MCtr::GetPopupOrder(), 5110);
  EXPECT_EQ(MCtr::GetPopupOrder(), 5111);
}

TEST_F(MCtrTest, NewVersionWhenTheSettingsRememberAnother) {
  DTCtr::GS().VerUpdate = lanehold::kVersion;
  EXPECT_FALSE(MCtr::CheckNewVer());
  // The check is for a difference, not for a higher version, so a longer string counts as new, and
  // so does the empty one below.
  DTCtr::GS().VerUpdate = std::string(lanehold::kVersion) + ".old";
  EXPECT_TRUE(MCtr::CheckNewVer());
  DTCtr::GS().VerUpdate.clear();
  EXPECT_TRUE(MCtr::CheckNewVer());
}

TEST_F(MCtrFiles, AutoSaveFirstSchedulesThenSavesEveryPeriod) {
  StartGame();
  ASSERT_TRUE(mctr.IsTickRunning());
  EXPECT_TRUE(saves.empty()) << "the first tick only schedules";
  EXPECT_EQ(mctr.TickTimeAutoSaveGame(), start + 2 * kTicksPerMinute);

  driver.RunRealSeconds(119);
  EXPECT_TRUE(saves.empty());
  // The save is due at 120 s, and a tick at exactly that moment does not count as past it, so the
  // save comes at about 121 s. Running to 124 s covers that, and the next 120 s reach past the
  // second save at about 242 s.
  driver.RunRealSeconds(5);
  ASSERT_EQ(saves.size(), 1u);
  driver.RunRealSeconds(120);
  ASSERT_EQ(saves.size(), 2u);
  for (const SaveCall& s : saves) EXPECT_FALSE(s.isSaveTimeQuit);
  // A save happens on the first tick after the due moment, so a period is two minutes and
  // at most the one tick that found the moment not yet passed.
  const int64_t gap = saves[1].at - saves[0].at;
  EXPECT_GE(gap, 2 * kTicksPerMinute);
  EXPECT_LE(gap, 2 * kTicksPerMinute + 2 * kTicksPerSecond);
}

TEST_F(MCtrFiles, FailingSaveDoesNotStopTheTick) {
  // Each failed attempt is logged.
  test::TempDir logs{"lanehold-mctr-log"};
  log::SetFile(logs / "log.txt");
  const auto attempts = [&] {
    std::ifstream in(logs / "log.txt");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      n += line.find("saving the game failed") != std::string::npos ? 1 : 0;
    }
    return n;
  };
  // With its folder gone the save has nowhere to write. The attempt fails, and the saved event is
  // not raised.
  std::filesystem::remove_all(folder.path());
  StartGame();
  int runs = 0;
  TIMETASK_INFO task{[&] {
    ++runs;
    return true;
  }};
  // Added after the start, so the tick inside StartGame is not counted and six minutes give
  // exactly 360 runs.
  MCtr::AddTask(&task);
  driver.RunRealSeconds(6 * 60);
  // Takes the log off this file before it is read back and its folder is removed.
  log::SetFile({});
  // Attempts come at about 121 s and 242 s; a third would come just after the 360 s that were run.
  // A failure therefore waits a whole period and is not retried on every tick.
  EXPECT_EQ(attempts(), 2);
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(mctr.IsTickRunning());
  EXPECT_EQ(runs, 6 * 60);
  MCtr::RemoveTask(&task);
}

TEST_F(MCtrTest, FinishedTaskLeavesWithoutStoppingTheOthersInItsTick) {
  std::vector<std::string> ran;
  TIMETASK_INFO first{[&] {
    ran.push_back("first");
    return false;
  }};
  TIMETASK_INFO second{[&] {
    ran.push_back("second");
    return true;
  }};
  MCtr::AddTask(&first);
  MCtr::AddTask(&second);
  MCtr::AddTask(&first);  // already listed
  ASSERT_EQ(mctr.Tasks().size(), 2u);

  MCtr::RunPerSecond();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(mctr.Tasks(), (std::vector<TIMETASK_INFO*>{&second}));
  MCtr::RunPerSecond();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "second"}));
  // The second task is still listed and lives on this stack; the first took itself off by
  // answering false.
  MCtr::RemoveTask(&second);
}

TEST_F(MCtrTest, TasksChangedByOtherTasksWaitForTheirTurn) {
  std::vector<std::string> ran;
  TIMETASK_INFO late{[&] {
    ran.push_back("late");
    return true;
  }};
  TIMETASK_INFO victim{[&] {
    ran.push_back("victim");
    return true;
  }};
  // Changes the list while the tick is walking it: it removes the entry after itself, adds a new
  // one and, by answering false, leaves as well. After this tick only the late task is listed.
  TIMETASK_INFO changer{[&] {
    ran.push_back("changer");
    MCtr::RemoveTask(&victim);
    MCtr::AddTask(&late);
    return false;
  }};
  MCtr::AddTask(&changer);
  MCtr::AddTask(&victim);

  MCtr::RunPerSecond();
  EXPECT_EQ(ran, (std::vector<std::string>{"changer"}))
      << "a task removed before its turn is skipped; one added runs from the next tick";
  MCtr::RunPerSecond();
  EXPECT_EQ(ran, (std::vector<std::string>{"changer", "late"}));
  MCtr::RemoveTask(&late);
}

TEST_F(MCtrTest, TickIdlesWhileFrozenDelayedOrResetting) {
  int runs = 0;
  TIMETASK_INFO task{[&] {
    ++runs;
    return true;
  }};
  MCtr::AddTask(&task);

  // The frozen time is set before the switch, so the clock stops at the current moment. Each of
  // the three conditions is cleared before the next is set, so each zero has a single cause.
  FScript::Clock().timeFake = FScript::GetCurrentTime();
  FScript::Clock().isFakeTime = true;
  MCtr::RunPerSecond();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(mctr.TickTimeAutoSaveGame(), 0) << "not even the auto-save is scheduled";
  FScript::Clock().isFakeTime = false;

  mctr.timeDelay = 2;
  MCtr::RunPerSecond();
  EXPECT_EQ(runs, 0);
  mctr.timeDelay = 0;

  mctr.isResetInProgress = true;
  MCtr::RunPerSecond();
  EXPECT_EQ(runs, 0);
  mctr.isResetInProgress = false;

  // Once nothing holds it back the tick works at once, so the idle ticks left no lasting stop.
  MCtr::RunPerSecond();
  EXPECT_EQ(runs, 1);
  MCtr::RemoveTask(&task);
}

TEST_F(MCtrTest, OwnersAreAskedInTheirFixedOrders) {
  // The recorders write into shared vectors, so the order across owners is kept and not just the
  // fact that each was asked.
  struct Recorder final : TimerOwner {
    Recorder(std::string n, std::vector<std::string>& setups, std::vector<std::string>& tasks)
        : name(std::move(n)), setupLog(setups), taskLog(tasks) {}
    void FirstSetupTimer() override { setupLog.push_back(name); }
    void RegisterTask() override { taskLog.push_back(name); }
    std::string name;
    std::vector<std::string>& setupLog;
    std::vector<std::string>& taskLog;
  };
  std::vector<std::string> setups, tasks;
  Recorder quest{"quest", setups, tasks}, lab1{"lab1", setups, tasks}, lab2{"lab2", setups, tasks},
      gems{"gems", setups, tasks}, daily{"daily", setups, tasks}, summon{"summon", setups, tasks},
      gold{"gold", setups, tasks}, health{"health", setups, tasks}, attack{"attack", setups, tasks};
  // Registered out of order on purpose.
  MCtr::AddTimerOwner(TimerOwnerKind::QuestGemBox, &quest);
  MCtr::AddTimerOwner(TimerOwnerKind::LabSlot, &lab1);
  MCtr::AddTimerOwner(TimerOwnerKind::FreeGems, &gems);
  MCtr::AddTimerOwner(TimerOwnerKind::DailyGemPack, &daily);
  MCtr::AddTimerOwner(TimerOwnerKind::FreeSummon, &summon);
  MCtr::AddTimerOwner(TimerOwnerKind::PowerBoosterGold, &gold);
  MCtr::AddTimerOwner(TimerOwnerKind::LabSlot, &lab2);
  MCtr::AddTimerOwner(TimerOwnerKind::PowerBoosterHealth, &health);
  MCtr::AddTimerOwner(TimerOwnerKind::PowerBoosterAttack, &attack);

  EXPECT_TRUE(mctr.IsFirstLoadTasks());
  StartGame();
  EXPECT_FALSE(mctr.IsFirstLoadTasks());
  // Lab slots get no setup call. Setup asks the free summon before the gem packs, while the task
  // order below asks it after them.
  EXPECT_EQ(setups, (std::vector<std::string>{"attack", "health", "gold", "summon", "daily", "gems",
                                              "quest"}));
  // Two owners of one kind keep the order in which they were registered, lab1 before lab2.
  EXPECT_EQ(tasks, (std::vector<std::string>{"attack", "health", "gold", "daily", "gems", "summon",
                                             "lab1", "lab2", "quest"}));

  MCtr::RemoveTimerOwner(&lab1);
  tasks.clear();
  // Asks the owners for their tasks again without restarting the clock.
  MCtr::UpdateTasksToList();
  EXPECT_EQ(tasks, (std::vector<std::string>{"attack", "health", "gold", "daily", "gems", "summon",
                                             "lab2", "quest"}));
  for (Recorder* r : {&quest, &lab2, &gems, &daily, &summon, &gold, &health, &attack})
    MCtr::RemoveTimerOwner(r);
}

TEST_F(MCtrTest, OwnerKeepsOneTaskAndLeavesWhenItsTimerEnds) {
  CountdownOwner gems(3, TIMERUN_TYPE::AddSeconds);
  MCtr::AddTimerOwner(TimerOwnerKind::FreeGems, &gems);
  StartGame();
  EXPECT_TRUE(mctr.Tasks().empty()) << "a countdown that never started registers nothing";

  gems.record.SetAddAndStartTime();
  gems.record.SetReduceTime(0, TIMERUN_TYPE::AddSeconds);
  // The start found the countdown idle and listed nothing, so the owner has to be asked again now
  // that it runs.
  MCtr::UpdateTasksToList();
  EXPECT_EQ(mctr.Tasks(), (std::vector<TIMETASK_INFO*>{&gems.task}));

  // Five seconds outlast the three-second countdown, so the redraw count also shows that the task
  // is not run after it left.
  driver.RunRealSeconds(5);
  EXPECT_TRUE(mctr.Tasks().empty());
  EXPECT_EQ(gems.redraws, 3);  // at 1 s and 2 s still running, at 3 s over
}

TEST_F(MCtrTest, StockCatchesUpOneChargePerTickAfterTheAppWasClosed) {
  StockOwner summon(2, 30);
  MCtr::AddTimerOwner(TimerOwnerKind::FreeSummon, &summon);
  // Set up by hand because charges are spent before the clock starts. The start asks for the setup
  // again, and the record keeps its spent charges and times.
  summon.FirstSetupTimer();
  summon.record.Amortize();
  summon.record.Amortize();
  // The time stands for the moment the stock is full again: two spent charges of 30 minutes make
  // 60 minutes.
  ASSERT_EQ(summon.record.timeTick, start + 60 * kTicksPerMinute);

  // Closed for 45 minutes; the next start runs the first tick at once.
  device.Advance(45 * kTicksPerMinute);
  StartGame();
  EXPECT_EQ(summon.record.times, 1);
  EXPECT_EQ(summon.redraws, 1);
  driver.RunRealSeconds(1);
  EXPECT_EQ(summon.record.times, 1);
  // After 45 of the 60 minutes one charge is back and 15 minutes remain, less the second just run.
  EXPECT_EQ(summon.record.GetTimeOut(false), 15 * kTicksPerMinute - 1 * kTicksPerSecond);
  EXPECT_EQ(mctr.Tasks(), (std::vector<TIMETASK_INFO*>{&summon.task}));
}

TEST_F(MCtrTest, LongAbsenceRefillsAStockOneChargePerSecond) {
  StockOwner attack(3, 10);
  MCtr::AddTimerOwner(TimerOwnerKind::PowerBoosterAttack, &attack);
  attack.FirstSetupTimer();
  for (int i = 0; i < 3; ++i) attack.record.Amortize();
  // All three charges are due after 30 minutes, so five hours cover them many times over. Each
  // tick still returns only one: the first within the start, the others in the next two seconds.
  device.Advance(5 * lanehold::kTicksPerHour);

  StartGame();
  EXPECT_EQ(attack.record.times, 1);
  driver.RunRealSeconds(1);
  EXPECT_EQ(attack.record.times, 2);
  driver.RunRealSeconds(1);
  EXPECT_EQ(attack.record.times, 3);
  EXPECT_TRUE(mctr.Tasks().empty()) << "a full stock leaves the list";
}

TEST_F(MCtrTest, StartingTheClockTwiceKeepsOneTick) {
  StartGame();
  MCtr::StartSystemTime();
  EXPECT_TRUE(mctr.IsTickRunning());
  int runs = 0;
  TIMETASK_INFO task{[&] {
    ++runs;
    return true;
  }};
  MCtr::AddTask(&task);
  driver.RunRealSeconds(10);
  // A second tick running beside the first would give 20.
  EXPECT_EQ(runs, 10);
  MCtr::RemoveTask(&task);
}

// Five real minutes at game speed 2: the battle's game time runs twice as fast, the
// persistent timers and the auto-save follow real time.
TEST_F(MCtrFiles, TenGameMinutesAtSpeedTwo) {
  CountdownOwner gems(10, TIMERUN_TYPE::AddMinutes);
  StockOwner health(3, 2);
  MCtr::AddTimerOwner(TimerOwnerKind::FreeGems, &gems);
  MCtr::AddTimerOwner(TimerOwnerKind::PowerBoosterHealth, &health);
  StartGame();
  MCtr::SetGameSpeed(2);
  gems.record.SetAddAndStartTime();
  for (int i = 0; i < 3; ++i) health.record.Amortize();
  // Both owners were idle at the start, yet no UpdateTasksToList is needed here: starting the
  // countdown and spending the charges got their tasks listed.
  ASSERT_EQ(mctr.Tasks().size(), 2u);

  // 18000 frames of 1/60 s are 300 real seconds, which at speed 2 make 600 seconds of game time.
  driver.Step(18000);

  EXPECT_NEAR(engine.Time(), 600.0, 0.01);
  EXPECT_NEAR(engine.RealTime(), 300.0, 0.01);
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_NEAR(static_cast<double>(saves[0].at - start) / kTicksPerSecond, 121, 1.5);
  EXPECT_NEAR(static_cast<double>(saves[1].at - start) / kTicksPerSecond, 242, 2.5);

  EXPECT_TRUE(gems.record.CheckRunTime());
  // Ten minutes less the five real ones. Had it followed game time, the countdown would be over.
  EXPECT_EQ(gems.record.GetTimeOut(), 5 * kTicksPerMinute);
  // Charges came back at real minutes 2 and 4; the third is due at 6.
  EXPECT_EQ(health.record.times, 2);
  EXPECT_EQ(health.redraws, 2);
  EXPECT_EQ(health.record.GetTimeOut(false), 1 * kTicksPerMinute);
  // Gems stand first because they were started first, although boosters come before them when the
  // owners are asked.
  EXPECT_EQ(mctr.Tasks(), (std::vector<TIMETASK_INFO*>{&gems.task, &health.task}));
}

}  // namespace

}  // namespace lanehold
