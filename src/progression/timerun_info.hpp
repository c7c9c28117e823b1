#pragma once

#include <cstdint>

#include "state/json_fields.hpp"

namespace lanehold {

// Unit of a countdown's length.
enum class TIMERUN_TYPE { AddSeconds = 0, AddMinutes = 1, AddHours = 2, AddDays = 3 };

// A unit outside the enumeration (from a corrupt configuration) moves no deadline: the
// operations that would set or move one leave it where it is.
inline bool IsTimerunType(TIMERUN_TYPE unit) {
  const int v = static_cast<int>(unit);
  return v >= 0 && v <= 3;
}
// Ticks of `amount` units of `unit`, saturating; 0 for a unit outside the enumeration.
int64_t TimerunSpan(int64_t amount, TIMERUN_TYPE unit);
// `tick` moved by `span`, saturating at the ends of int64 instead of wrapping (a corrupt
// stored deadline must not overflow).
int64_t AddTicksClamped(int64_t tick, int64_t span);
int64_t SubTicksClamped(int64_t tick, int64_t span);
// Ticks of a pending remaining time in seconds; a value that is not a number counts as none.
int64_t TicksFromSavedSeconds(double seconds);
// Turns a pending remaining time (timeSave > 0) into a deadline from now and clears it.
void ApplySavedTime(int64_t& timeTick, double& timeSave);

// A countdown that survives restarts: it stores an absolute deadline of the game clock, so
// time keeps running while the app is closed.
//
// The rules read the game clock (FScript) and tell the task scheduler when a countdown starts
// or moves, so that the per-second tick lists its task.
class TIMERUN_INFO {
 public:
  // Deadline in game-clock ticks; 0 = never started.
  int64_t timeTick = 0;
  // A pending remaining time in seconds, turned into a deadline at the next setup.
  double timeSave = 0;

  // Set up again at every game start by the timer's owner, so never stored.
  int _maxTimer = 0;
  TIMERUN_TYPE _typeAddTime = TIMERUN_TYPE::AddMinutes;

  // Turns a pending time into a deadline, then takes the length of one countdown. Each owner
  // calls it once per game start.
  void FirstSetup(int mtm, TIMERUN_TYPE tp);
  // A pending remaining time (timeSave > 0) becomes the deadline now + timeSave seconds.
  void SetLoadTime();
  // Ticks left until the deadline; 0 once it has passed or before the first start.
  int64_t GetTimeOut() const;
  // Time is left and the game clock is not frozen.
  bool CheckRunTime() const;
  // Starts a full countdown from now.
  void SetAddAndStartTime();
  // Moves the deadline earlier by timeReduce units of tp.
  void SetReduceTime(int timeReduce, TIMERUN_TYPE tp);

  LH_JSON_FIELDS(TIMERUN_INFO, timeTick, timeSave)
};

}  // namespace lanehold
