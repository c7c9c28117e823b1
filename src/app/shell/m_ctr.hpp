#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "platform/app_events.hpp"
#include "progression/task_scheduler.hpp"
#include "progression/timer_owner.hpp"
#include "progression/timetask_info.hpp"

namespace lanehold {

// The main controller of the running app: pause and game speed (the engine's time scale),
// the processing overlay state, the once-per-second real-time tick with its task list and
// the auto-save, the popup drawing order, the version check, and the reaction to the app
// leaving and regaining the foreground.
//
// Registers itself as MCtr::ins; the static operations act on that instance and do nothing
// (or answer the default) while none is registered. The engine must outlive it. The
// per-second tick runs on FScript's host; the per-frame step on a node of MCtr's own.
class MCtr final : public lanehold::AppEvents, public TaskScheduler {
 public:
  // Frames after a successful re-synchronisation before the tick works again and the next
  // foreground change is accepted.
  static constexpr float kResumeDelayFrames = 5;
  // Drawing orders handed to popups run from just above kPopupOrderFirst up to below
  // kPopupOrderEnd, then wrap.
  static constexpr int kPopupOrderFirst = 5110;
  static constexpr int kPopupOrderEnd = 5150;
  // A failed re-synchronisation of the game clock is asked again after this much real time,
  // so that a lost request does not keep the tick off until the app restarts.
  static constexpr float kResyncRetrySeconds = 5;

  explicit MCtr(lanehold::Engine& engine);
  ~MCtr() override;
  MCtr(const MCtr&) = delete;
  MCtr& operator=(const MCtr&) = delete;

  static MCtr* ins;

  // --- What it tells the rest of the game ---
  // The moments to schedule the local notifications (on leaving and quitting) and to reset
  // them (back in the foreground: open the tab a tapped notification points to, cancel the
  // pending ones).
  lanehold::Signal<> scheduleNotifications;
  lanehold::Signal<> resetNotifications;
  // The processing overlay appeared (true) or went (false); its look listens.
  lanehold::Signal<bool> processedPanelShown;

  // The settings' data reset is in progress: the tick does nothing from then on.
  bool isResetInProgress = false;

  // --- State ---
  // The game has started; the lifecycle handlers and CheckGameIsActive need it.
  bool isPlayGame = false;
  bool isPauseGame = false;
  // Frames still to wait after a return to the foreground before the tick works again.
  float timeDelay = 0;

  // --- Pause, speed and state ---
  // Time scale 0 when pausing, else the game speed.
  static void SetGamePause(bool isPause);
  // Remembered while paused and applied on resume.
  static void SetGameSpeed(float speed);
  // Shows or hides the processing overlay and pauses or resumes with it; foreground changes
  // are ignored while it shows.
  static void ShowProcessedPanel(bool isShow);
  static bool CheckGameIsActive();
  static void SetPlayGame(bool isPlay);
  // Advert buttons may always be offered.
  static bool CheckAvailableAd() { return true; }
  // The settings' VerUpdate differs from the running version.
  static bool CheckNewVer();
  // The next drawing order for a popup being shown.
  static int GetPopupOrder();

  // --- Clock and tasks ---
  // Sets up the owners' timers, registers their tasks and starts the per-second tick (once).
  static void StartSystemTime();
  // Asks every owner, in the fixed order, to register its task while its timer runs.
  static void UpdateTasksToList();
  // A task already listed is not added again.
  static void AddTask(TIMETASK_INFO* task);
  static void RemoveTask(TIMETASK_INFO* task);
  static void RunPerSecond();
  static void SetAutoSaveGame();
  static void SetGameRuntime();
  // Ticks played since the last start or return to the foreground.
  static int64_t GetGameRuntime();

  // Owners of persistent timers; an owner removes itself (and its task) before it dies.
  static void AddTimerOwner(TimerOwnerKind kind, TimerOwner* owner);
  static void RemoveTimerOwner(TimerOwner* owner);

  // --- Lifecycle ---
  // Listens to the platform's events until this controller dies; the source must outlive it.
  void ConnectAppEvents(lanehold::AppEventSource& source);
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;
  // Leaving the foreground: save with the quit time, schedule the notifications, freeze the
  // game clock, clear the pending-video flag.
  void CallWhenOut();
  // Back in the foreground: the next frame counts no time; re-synchronise the clock; on
  // success wait kResumeDelayFrames and reset the notifications.
  void CallWhenActive();

  // --- Read by the interface and the tests ---
  bool IsProcessedPanelShown() const { return _processedPanel; }
  bool IsRunAd() const { return _isRunAd; }
  float GameSpeed() const { return _gameSpeed; }
  bool IsLockOut() const { return _isLock_Out; }
  bool IsLockIn() const { return _isLock_In; }
  bool IsResyncPending() const { return _isResyncPending; }
  int64_t TickTimeAutoSaveGame() const { return _tickTimeAutoSaveGame; }
  bool IsFirstLoadTasks() const { return _firstLoadTasks; }
  bool IsTickRunning() const;
  const std::vector<TIMETASK_INFO*>& Tasks() const { return _listTotalTasks; }

 private:
  // TaskScheduler: the records reach the static operations through it.
  void DoAddTask(TIMETASK_INFO* task) override { AddTask(task); }
  void DoRemoveTask(TIMETASK_INFO* task) override { RemoveTask(task); }
  void DoUpdateTasksToList() override { UpdateTasksToList(); }
  void DoAddTimerOwner(TimerOwnerKind kind, TimerOwner* owner) override {
    AddTimerOwner(kind, owner);
  }
  void DoRemoveTimerOwner(TimerOwner* owner) override { RemoveTimerOwner(owner); }

  void Update();
  // The shared latches let one leave and one return run per trip, whichever events bring them.
  void LeaveOnce(std::string_view trace);
  void ReturnOnce(std::string_view trace);
  void RequestResync();
  void OnResyncDone(bool ok);
  // The combined save, when the game keeps files. Leaving and quitting credit the pickups
  // still in flight first. A save that throws is logged; the tick and the lifecycle go on.
  void Save(bool isSaveTimeQuit);
  void Trace(std::string_view line) const;
  // The battle fights only while the game is started and not paused.
  void TellTheBattle() const;

  lanehold::Engine& engine_;
  std::unique_ptr<lanehold::Node> node_;
  lanehold::UpdateHandle update_;
  lanehold::AppEventSource* events_ = nullptr;

  bool _isRunAd = false;
  float _gameSpeed = 1;
  int _popupOrder = kPopupOrderFirst;
  bool _isLock_Out = false;
  bool _isLock_In = false;
  int64_t _tickGameStart = 0;
  std::vector<TIMETASK_INFO*> _listTotalTasks;
  // The tasks of the running tick; kept between ticks so that a tick allocates nothing.
  std::vector<TIMETASK_INFO*> tickTasks_;
  lanehold::SequenceHandle _updateTack;
  bool _firstLoadTasks = true;
  int64_t _tickTimeAutoSaveGame = 0;
  // The processing overlay shows; its look belongs to the interface.
  bool _processedPanel = false;

  std::vector<std::pair<TimerOwnerKind, TimerOwner*>> owners_;
  // A re-synchronisation has been asked and not answered yet.
  bool _isResyncPending = false;
  lanehold::SequenceHandle resyncRetry_;
  // Answers that arrive after this controller is gone find the token expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanehold
