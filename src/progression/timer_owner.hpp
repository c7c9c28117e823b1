#pragma once

#include "progression/timetask_info.hpp"

namespace lanehold {

// Something whose persistent timer the per-second tick serves: a power booster, the free
// summon, a store item, the quest gem box, the lab. It registers with MCtr under its kind;
// MCtr asks the kinds in the fixed orders of the game start and of the task refresh.
class TimerOwner {
 public:
  virtual ~TimerOwner() = default;

  // Sets up the owner's timer records for this game start (their FirstSetup). Lab slots set
  // up their own timers, so MCtr does not call it for them.
  virtual void FirstSetupTimer() {}
  // Adds the owner's per-second task while its timer runs. The task is listed at most once:
  // MCtr::AddTask ignores a task that is already listed.
  virtual void RegisterTask() = 0;
};

// The owners' kinds. Several owners may share a kind (one per lab slot); they are asked in
// the order they registered.
enum class TimerOwnerKind {
  PowerBoosterAttack,
  PowerBoosterHealth,
  PowerBoosterGold,
  FreeSummon,
  DailyGemPack,
  FreeGems,
  QuestGemBox,
  LabSlot,
};

// A timer owner with one per-second task, living inside a record. Once bound it is known to
// the clock controller and takes itself and its task off before it dies. Moving a record
// moves its values but not the binding: the moved-to owner is unbound until its own Bind,
// and the source keeps its binding.
class TimerTaskOwner : public TimerOwner {
 public:
  ~TimerTaskOwner() override;
  TimerTaskOwner(const TimerTaskOwner&) = delete;
  TimerTaskOwner& operator=(const TimerTaskOwner&) = delete;

 protected:
  TimerTaskOwner() : _task([this] { return RunTask(); }) {}
  TimerTaskOwner(TimerTaskOwner&& /*other*/) noexcept : TimerTaskOwner() {}
  TimerTaskOwner& operator=(TimerTaskOwner&& /*other*/) noexcept { return *this; }

  // Joins the clock controller under its kind (once; nothing while there is none, so a later
  // Bind joins it).
  void BindAs(TimerOwnerKind kind);
  // Lists the task for the per-second tick (once; only while bound).
  void AddTask();
  // The task's step: true while the timer runs.
  virtual bool RunTask() = 0;

 private:
  TIMETASK_INFO _task;
  bool _isOwner = false;
};

}  // namespace lanehold
