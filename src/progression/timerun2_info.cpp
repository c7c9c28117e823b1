/*
 * Keeps a stock of charges by a single deadline, the tick at which the stock is full again, and
 * works out the next return from it. Amortize pushes that deadline later and the owner's
 * per-second CheckEndPerTimes hands the charges back. FirstSetup has to run before either, because
 * the time per charge is not stored.
 */
#include "progression/timerun2_info.hpp"

#include <algorithm>

#include "progression/task_scheduler.hpp"
#include "util/f_script.hpp"

namespace lanehold {

void TIMERUN2_INFO::FirstSetup(int times, int maxTimer, TIMERUN_TYPE tp) {
  SetLoadTime();
  if (timesMax < times) {
    this->times = times;
    timesMax = times;
  }
  _maxTimer = maxTimer;
  _typeAddTime = tp;
}

void TIMERUN2_INFO::SetLoadTime() {
  lanehold::ApplySavedTime(timeTick, timeSave);
}

void TIMERUN2_INFO::SetReset() {
  timeTick = FScript::GetCurrentTime();
  timeSave = 0;
  times = timesMax;
}

bool TIMERUN2_INFO::CheckIsFullTimes() const {
  return times >= timesMax;
}

void TIMERUN2_INFO::AddTimes() {
  times = std::min(times + 1, timesMax);
}

void TIMERUN2_INFO::Amortize() {
  if (times <= 0) return;
  if (lanehold::IsTimerunType(_typeAddTime)) {
    const int64_t span = lanehold::TimerunSpan(_maxTimer, _typeAddTime);
    // With a full stock nothing is on its way back, so the wait starts from now and not from the
    // old deadline.
    if (times == timesMax) {
      timeTick = lanehold::AddTicksClamped(FScript::GetCurrentTime(), span);
    } else {
      // The new missing charge queues behind the ones already on their way back.
      timeTick = lanehold::AddTicksClamped(timeTick, span);
    }
  }
  times -= 1;
  TaskScheduler::UpdateTasksToList();
}

int64_t TIMERUN2_INFO::GetTimeOut(bool isAllTime) {
  int64_t target = timeTick;
  if (!isAllTime) {
    _nTemp = timesMax - times;
    // With two or more charges missing, the next one returns (n - 1) charge times before the
    // stock is full.
    if (_nTemp >= 2) {
      // With a capacity of 5 and 2 charges left, 3 are missing, so the next one returns two charge
      // times before timeTick.
      const int64_t behind = (int64_t{_nTemp} - 1) * int64_t{_maxTimer};
      target = lanehold::SubTicksClamped(timeTick, lanehold::TimerunSpan(behind, _typeAddTime));
    }
  }
  _tickTemp = lanehold::SubTicksClamped(target, FScript::GetCurrentTime());
  return _tickTemp;
}

void TIMERUN2_INFO::CheckEndPerTimes(const std::function<void()>& callSetUi) {
  // Hands back one charge per call, so several returns that came due while the app was closed
  // arrive on successive ticks.
  if (GetTimeOut(false) < 0 && !FScript::Clock().isFakeTime) {
    AddTimes();
    if (callSetUi) callSetUi();
  }
}

}  // namespace lanehold
