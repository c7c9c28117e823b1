#include <utility>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/task_scheduler.hpp"

namespace lanehold {

namespace GroupPageDatas {

using Quests = BattlePages::QuestManagers;

// --- The chest bar and the period ---

Quests::BoxGemManagers::BoxGemManagers() : _task([this] { return SetUiTime(); }) {}

Quests::BoxGemManagers::~BoxGemManagers() {
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

Quests::BoxGemManagers::BoxGemManagers(BoxGemManagers&& other) noexcept : BoxGemManagers() {
  *this = std::move(other);
}

Quests::BoxGemManagers& Quests::BoxGemManagers::operator=(BoxGemManagers&& other) noexcept {
  PointCurrent = other.PointCurrent;
  PointIndex = other.PointIndex;
  IsCanResetWhithVideo = other.IsCanResetWhithVideo;
  Time = other.Time;
  return *this;
}

void Quests::BoxGemManagers::Bind() {
  // Without a clock controller there is nothing to join; a later Ini joins it.
  if (_isOwner || !TaskScheduler::ins) return;
  _isOwner = true;
  TaskScheduler::AddTimerOwner(TimerOwnerKind::QuestGemBox, this);
}

void Quests::BoxGemManagers::SetupTime() {
  Time.FirstSetup(kPeriodHours, TIMERUN_TYPE::AddHours);
}

void Quests::BoxGemManagers::SetUpdateTime() {
  if (!DTCtr::ins || !DTCtr::GD().BattlePage.QuestManager.IsUnlock) return;
  if (Time.GetTimeOut() > 0) {
    TaskScheduler::AddTask(&_task);
  } else {
    SetUiTime();
  }
}

bool Quests::BoxGemManagers::SetUiTime() {
  // The period's end is not acted on yet: the task only reports whether the period runs.
  return Time.GetTimeOut() > 0;
}

}  // namespace GroupPageDatas

}  // namespace lanehold
