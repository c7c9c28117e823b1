#pragma once

#include "progression/timer_owner.hpp"
#include "progression/timetask_info.hpp"

namespace lanehold {

// Where the records' persistent timers reach the per-second tick: owners register under
// their kind and list their tasks. The clock controller implements it and registers as
// TaskScheduler::ins; while none is registered the calls do nothing, so records can be
// tested on their own.
class TaskScheduler {
 public:
  static TaskScheduler* ins;

  // A task already listed is not added again.
  static void AddTask(TIMETASK_INFO* task) {
    if (ins) ins->DoAddTask(task);
  }
  static void RemoveTask(TIMETASK_INFO* task) {
    if (ins) ins->DoRemoveTask(task);
  }
  // Asks every owner, in the fixed order, to list its task while its timer runs.
  static void UpdateTasksToList() {
    if (ins) ins->DoUpdateTasksToList();
  }
  // An owner removes itself (and its task) before it dies.
  static void AddTimerOwner(TimerOwnerKind kind, TimerOwner* owner) {
    if (ins) ins->DoAddTimerOwner(kind, owner);
  }
  static void RemoveTimerOwner(TimerOwner* owner) {
    if (ins) ins->DoRemoveTimerOwner(owner);
  }

 protected:
  TaskScheduler() = default;
  ~TaskScheduler() = default;
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  virtual void DoAddTask(TIMETASK_INFO* task) = 0;
  virtual void DoRemoveTask(TIMETASK_INFO* task) = 0;
  virtual void DoUpdateTasksToList() = 0;
  virtual void DoAddTimerOwner(TimerOwnerKind kind, TimerOwner* owner) = 0;
  virtual void DoRemoveTimerOwner(TimerOwner* owner) = 0;
};

}  // namespace lanehold
