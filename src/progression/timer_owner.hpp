#pragma once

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

}  // namespace lanehold
