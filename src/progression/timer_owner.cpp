#include "progression/timer_owner.hpp"

#include "progression/task_scheduler.hpp"

namespace lanehold {

TimerTaskOwner::~TimerTaskOwner() {
  if (_isOwner) {
    TaskScheduler::RemoveTask(&_task);
    TaskScheduler::RemoveTimerOwner(this);
  }
}

void TimerTaskOwner::BindAs(TimerOwnerKind kind) {
  if (_isOwner || !TaskScheduler::ins) return;
  _isOwner = true;
  TaskScheduler::AddTimerOwner(kind, this);
}

void TimerTaskOwner::AddTask() {
  // An unbound owner (a record on its way to being moved) would leave a task behind it.
  if (_isOwner) TaskScheduler::AddTask(&_task);
}

}  // namespace lanehold
