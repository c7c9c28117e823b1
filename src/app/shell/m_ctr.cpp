#include "app/shell/m_ctr.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "app/feedback/ob_flys_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "online/playfab_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/timerun_info.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"
#include "version.hpp"

namespace lanehold {

MCtr* MCtr::ins = nullptr;

namespace {

// The game start sets the timers up in this order (lab slots set up their own)...
constexpr std::array kSetupOrder = {
    TimerOwnerKind::PowerBoosterAttack, TimerOwnerKind::PowerBoosterHealth,
    TimerOwnerKind::PowerBoosterGold,   TimerOwnerKind::FreeSummon,
    TimerOwnerKind::DailyGemPack,       TimerOwnerKind::FreeGems,
    TimerOwnerKind::QuestGemBox,
};
// ...and the tasks are registered in this one.
constexpr std::array kTaskOrder = {
    TimerOwnerKind::PowerBoosterAttack,
    TimerOwnerKind::PowerBoosterHealth,
    TimerOwnerKind::PowerBoosterGold,
    TimerOwnerKind::DailyGemPack,
    TimerOwnerKind::FreeGems,
    TimerOwnerKind::FreeSummon,
    TimerOwnerKind::LabSlot,
    TimerOwnerKind::QuestGemBox,
};

bool ClockFrozen() {
  return FScript::ins != nullptr && FScript::Clock().isFakeTime;
}

}  // namespace

void TIMETASK_INFO::RunCallBack() {
  if (!_mcb || !_mcb()) MCtr::RemoveTask(this);
}

MCtr::MCtr(lanehold::Engine& engine)
    : engine_(engine), node_(std::make_unique<lanehold::Node>(engine, "MCtr")) {
  node_->SetParent(&engine.Root(), false);
  update_ = engine_.AddUpdate(*node_, [this](float) { Update(); });
  ins = this;
  TaskScheduler::ins = this;
  TellTheBattle();
}

MCtr::~MCtr() {
  if (events_) events_->RemoveListener(this);
  engine_.StopSequence(_updateTack);
  engine_.StopSequence(resyncRetry_);
  engine_.RemoveUpdate(update_);
  if (ins == this) ins = nullptr;
  if (TaskScheduler::ins == this) TaskScheduler::ins = nullptr;
}

// --- Pause, speed and state ---

void MCtr::SetGamePause(bool isPause) {
  if (!ins) return;
  ins->engine_.SetTimeScale(isPause ? 0.0f : ins->_gameSpeed);
  ins->isPauseGame = isPause;
  ins->TellTheBattle();
}

void MCtr::TellTheBattle() const {
  MainGamesCtr::SetGameActive(isPlayGame && !isPauseGame);
}

void MCtr::SetGameSpeed(float speed) {
  if (!ins) return;
  ins->_gameSpeed = speed;
  // While paused the speed waits for the resume.
  if (!ins->isPauseGame) ins->engine_.SetTimeScale(speed);
}

void MCtr::ShowProcessedPanel(bool isShow) {
  if (!ins) return;
  const bool changed = ins->_processedPanel != isShow;
  ins->_processedPanel = isShow;
  SetGamePause(isShow);
  ins->_isRunAd = isShow;
  if (changed) ins->processedPanelShown.Emit(isShow);
}

bool MCtr::CheckGameIsActive() {
  return ins && ins->isPlayGame && !ins->isPauseGame;
}

void MCtr::SetPlayGame(bool isPlay) {
  if (!ins) return;
  ins->isPlayGame = isPlay;
  ins->TellTheBattle();
}

bool MCtr::CheckNewVer() {
  if (!DTCtr::ins) return false;
  return DTCtr::GS().VerUpdate != lanehold::kVersion;
}

int MCtr::GetPopupOrder() {
  if (!ins) return kPopupOrderFirst;
  if (++ins->_popupOrder >= kPopupOrderEnd) ins->_popupOrder = kPopupOrderFirst;
  return ins->_popupOrder;
}

// --- Clock and tasks ---

void MCtr::StartSystemTime() {
  if (!ins) return;
  SetGameRuntime();
  const auto owners = ins->owners_;
  for (TimerOwnerKind kind : kSetupOrder) {
    for (const auto& [k, owner] : owners) {
      if (k == kind) owner->FirstSetupTimer();
    }
  }
  UpdateTasksToList();
  if (!ins->IsTickRunning()) ins->_updateTack = FScript::ExecuteEachSecondRealTime(RunPerSecond);
}

void MCtr::UpdateTasksToList() {
  if (!ins) return;
  ins->_firstLoadTasks = false;
  // A snapshot: an owner may come or go while the others register.
  const auto owners = ins->owners_;
  for (TimerOwnerKind kind : kTaskOrder) {
    for (const auto& [k, owner] : owners) {
      if (k == kind) owner->RegisterTask();
    }
  }
}

void MCtr::AddTask(TIMETASK_INFO* task) {
  if (!ins || !task) return;
  auto& list = ins->_listTotalTasks;
  if (std::find(list.begin(), list.end(), task) == list.end()) list.push_back(task);
}

void MCtr::RemoveTask(TIMETASK_INFO* task) {
  if (ins) std::erase(ins->_listTotalTasks, task);
}

void MCtr::RunPerSecond() {
  if (!ins) return;
  if (ClockFrozen() || ins->timeDelay > 0) return;
  if (ins->isResetInProgress) return;

  PluginManagersCtr::SetTrackingPlayTime(GetGameRuntime());
  SetAutoSaveGame();

  // Every task listed now runs once, in order. A task that finishes leaves the live list at
  // once without disturbing this walk; one removed by another task before its turn is
  // skipped (its owner may be gone), and one added meanwhile first runs in the next tick.
  std::vector<TIMETASK_INFO*> tasks;
  tasks.swap(ins->tickTasks_);
  tasks.assign(ins->_listTotalTasks.begin(), ins->_listTotalTasks.end());
  MCtr* const self = ins;
  for (TIMETASK_INFO* task : tasks) {
    if (ins != self) return;
    const auto& live = ins->_listTotalTasks;
    if (std::find(live.begin(), live.end(), task) == live.end()) continue;
    task->RunCallBack();
  }
  tasks.clear();
  self->tickTasks_.swap(tasks);
}

void MCtr::SetAutoSaveGame() {
  if (!ins || !FScript::ins) return;
  const int64_t now = FScript::GetCurrentTime();
  if (ins->_tickTimeAutoSaveGame >= now) return;
  if (ins->_tickTimeAutoSaveGame != 0) ins->Save(false);
  const double minutes = DTCtr::ins ? DTCtr::GC().System.TimeAutoSaveGame : 0.0;
  ins->_tickTimeAutoSaveGame =
      lanehold::AddTicksClamped(now, lanehold::TicksFromSavedSeconds(minutes * 60));
}

void MCtr::SetGameRuntime() {
  if (ins && FScript::ins) ins->_tickGameStart = FScript::GetCurrentTime();
}

int64_t MCtr::GetGameRuntime() {
  if (!ins || !FScript::ins) return 0;
  return FScript::GetCurrentTime() - ins->_tickGameStart;
}

bool MCtr::IsTickRunning() const {
  return !_updateTack.IsNone() && engine_.IsRunning(_updateTack);
}

void MCtr::AddTimerOwner(TimerOwnerKind kind, TimerOwner* owner) {
  if (!ins || !owner) return;
  for (const auto& entry : ins->owners_) {
    if (entry.second == owner) return;
  }
  ins->owners_.emplace_back(kind, owner);
}

void MCtr::RemoveTimerOwner(TimerOwner* owner) {
  if (!ins) return;
  std::erase_if(ins->owners_, [owner](const auto& entry) { return entry.second == owner; });
}

// --- Lifecycle ---

void MCtr::ConnectAppEvents(lanehold::AppEventSource& source) {
  if (events_) events_->RemoveListener(this);
  events_ = &source;
  source.AddListener(this);
}

void MCtr::OnApplicationFocus(bool hasFocus) {
  // The connectivity check goes last: it raises its popup as a side effect.
  if (!isPlayGame || _isRunAd || PluginManagersCtr::IsPlayVideo() || PCheckConnectionCtr::Show())
    return;
  if (hasFocus) {
    ReturnOnce("<color=green>in focus</color>");
  } else {
    LeaveOnce("<color=green>out focus</color>");
  }
}

void MCtr::OnApplicationPause(bool pauseStatus) {
  // While a video advert plays, focus changes are ignored and these stand in for them.
  if (!isPlayGame || !PluginManagersCtr::IsPlayVideo() || PCheckConnectionCtr::Show()) return;
  if (pauseStatus) {
    LeaveOnce("<color=yellow>out pause</color>");
  } else {
    ReturnOnce("<color=yellow>in pause</color>");
  }
}

void MCtr::LeaveOnce(std::string_view trace) {
  if (_isLock_Out) return;
  CallWhenOut();
  Trace(trace);
  _isLock_Out = true;
}

void MCtr::ReturnOnce(std::string_view trace) {
  if (_isLock_In) return;
  CallWhenActive();
  Trace(trace);
  _isLock_In = true;
}

void MCtr::OnApplicationQuit() {
  if (!isPlayGame) return;
  Save(true);
  scheduleNotifications.Emit();
}

void MCtr::CallWhenOut() {
  Save(true);
  scheduleNotifications.Emit();
  if (FScript::ins) {
    lanehold::GameClock& clock = FScript::Clock();
    const int64_t now = clock.Now();
    clock.timeFake = now;
    clock.isFakeTime = true;
  }
  if (PluginManagersCtr::ins) PluginManagersCtr::ins->checkVideo = false;
}

void MCtr::CallWhenActive() {
  // The time spent away must not arrive as one long first frame.
  engine_.SkipNextFrameTime();
  RequestResync();
}

void MCtr::RequestResync() {
  // One request at a time: a second return while one is out would only stack answers.
  if (_isResyncPending) return;
  engine_.StopSequence(resyncRetry_);
  resyncRetry_ = {};
  // Without a backend the clock keeps the offset it has.
  if (!PlayfabCtr::ins) {
    if (FScript::ins) FScript::Clock().isFakeTime = false;
    OnResyncDone(true);
    return;
  }
  _isResyncPending = true;
  std::weak_ptr<int> alive = alive_;
  PlayfabCtr::CheckLocalTimeOffset([this, alive](bool ok) {
    if (alive.expired()) return;
    OnResyncDone(ok);
  });
}

void MCtr::OnResyncDone(bool ok) {
  _isResyncPending = false;
  if (ok) {
    timeDelay = kResumeDelayFrames;
    PluginManagersCtr::SetReturnDelay(true);
    resetNotifications.Emit();
    return;
  }
  // The clock stays frozen and the latches stay set until a retry succeeds.
  lanehold::log::Warning("game clock re-synchronisation failed; retrying");
  resyncRetry_ = engine_.DelayedCall(*node_, kResyncRetrySeconds, lanehold::TimeKind::Real,
                                     [this] { RequestResync(); });
}

void MCtr::Update() {
  if (timeDelay <= 0) return;
  timeDelay -= 1;
  if (timeDelay <= 0) {
    PluginManagersCtr::SetReturnDelay(false);
    SetGameRuntime();
    _isLock_Out = false;
    _isLock_In = false;
  }
}

void MCtr::Save(bool isSaveTimeQuit) {
  // Without a data folder the game keeps its state in memory only.
  if (!DTCtr::ins || DTCtr::ins->DataDir().empty()) return;
  if (isSaveTimeQuit) obFlysCtr::LandAll();
  log::Attempt("saving the game failed", [&] { DTCtr::SaveAllGameData(isSaveTimeQuit); });
}

void MCtr::Trace(std::string_view line) const {
  if (DTCtr::ins && DTCtr::GC().System.IsShowLogView) lanehold::log::Info(line);
}

}  // namespace lanehold
