/*
 * Does the saturating tick arithmetic the timers share and runs the single countdown built on it.
 * FirstSetup turns a pending time into a deadline and takes the length, SetAddAndStartTime sets
 * the deadline from that length, and the getters compare it with the game clock. Starting or
 * moving a countdown ends by asking the scheduler to refresh its list of tasks.
 */
#include "progression/timerun_info.hpp"

#include <cmath>
#include <limits>

#include "progression/task_scheduler.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

int64_t TimerunSpan(int64_t amount, TIMERUN_TYPE unit) {
  int64_t perUnit = 0;
  switch (unit) {
    case TIMERUN_TYPE::AddSeconds:
      perUnit = kTicksPerSecond;
      break;
    case TIMERUN_TYPE::AddMinutes:
      perUnit = kTicksPerMinute;
      break;
    case TIMERUN_TYPE::AddHours:
      perUnit = kTicksPerHour;
      break;
    case TIMERUN_TYPE::AddDays:
      perUnit = kTicksPerDay;
      break;
  }
  int64_t span = 0;
  // perUnit is never negative, so the sign of amount tells which end of the range was passed.
  if (__builtin_mul_overflow(amount, perUnit, &span)) {
    return amount < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return span;
}

int64_t AddTicksClamped(int64_t tick, int64_t span) {
  int64_t result = 0;
  if (__builtin_add_overflow(tick, span, &result)) {
    return span < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return result;
}

int64_t SubTicksClamped(int64_t tick, int64_t span) {
  int64_t result = 0;
  // Taking away a positive span can only overflow downwards, so the two ends are swapped compared
  // with AddTicksClamped.
  if (__builtin_sub_overflow(tick, span, &result)) {
    return span > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return result;
}

int64_t TicksFromSavedSeconds(double seconds) {
  if (std::isnan(seconds)) return 0;
  const double ticks = seconds * static_cast<double>(kTicksPerSecond);
  // Beyond this a double no longer converts to int64; the clamp keeps a corrupt value sane.
  constexpr double kLimit = 9.0e18;
  if (ticks >= kLimit) return std::numeric_limits<int64_t>::max();
  if (ticks <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(ticks));
}

void ApplySavedTime(int64_t& timeTick, double& timeSave) {
  if (timeSave > 0) {
    timeTick = AddTicksClamped(FScript::GetCurrentTime(), TicksFromSavedSeconds(timeSave));
    // Cleared so that a second setup does not start the same wait again.
    timeSave = 0;
  }
}

namespace {

bool ClockFrozen() {
  return FScript::Clock().isFakeTime;
}

}  // namespace

void TIMERUN_INFO::FirstSetup(int mtm, TIMERUN_TYPE tp) {
  SetLoadTime();
  _maxTimer = mtm;
  _typeAddTime = tp;
}

void TIMERUN_INFO::SetLoadTime() {
  lanehold::ApplySavedTime(timeTick, timeSave);
}

int64_t TIMERUN_INFO::GetTimeOut() const {
  const int64_t now = FScript::GetCurrentTime();
  if (timeTick > 0 && timeTick >= now) return timeTick - now;
  return 0;
}

bool TIMERUN_INFO::CheckRunTime() const {
  // False can also mean a frozen clock with time still left; GetTimeOut tells the two cases apart.
  return GetTimeOut() > 0 && !ClockFrozen();
}

void TIMERUN_INFO::SetAddAndStartTime() {
  // Replaces whatever was left instead of adding to it. Before FirstSetup the length is 0, so the
  // countdown would be over at once.
  if (lanehold::IsTimerunType(_typeAddTime))
    timeTick = lanehold::AddTicksClamped(FScript::GetCurrentTime(),
                                         lanehold::TimerunSpan(_maxTimer, _typeAddTime));
  TaskScheduler::UpdateTasksToList();
}

void TIMERUN_INFO::SetReduceTime(int timeReduce, TIMERUN_TYPE tp) {
  if (lanehold::IsTimerunType(tp))
    timeTick = lanehold::SubTicksClamped(timeTick, lanehold::TimerunSpan(timeReduce, tp));
  TaskScheduler::UpdateTasksToList();
}

}  // namespace lanehold
