#pragma once

#include <cstdint>
#include <functional>

#include "progression/timerun_info.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

// A stock of charges (free uses); each used charge comes back after a fixed time, one after
// the other. Stores the absolute tick at which the stock is full again.
//
// Like TIMERUN_INFO, it reads the game clock and tells the task scheduler when it moves.
class TIMERUN2_INFO {
 public:
  // Game-clock tick at which the last missing charge comes back.
  int64_t timeTick = 0;
  // A pending remaining time in seconds, turned into a deadline at the next setup.
  double timeSave = 0;
  // Charges available now.
  int times = 0;
  // Capacity.
  int timesMax = 0;

  // Working values of the last GetTimeOut and the per-start setup; never stored.
  int64_t _tickTemp = 0;
  int _nTemp = 0;
  int _maxTimer = 0;
  TIMERUN_TYPE _typeAddTime = TIMERUN_TYPE::AddMinutes;

  // Per game start: a pending time becomes a deadline; a configured capacity above the
  // stored one raises it and fills the stock (a lower one leaves the stored values alone);
  // then the time per charge.
  void FirstSetup(int times, int maxTimer, TIMERUN_TYPE tp);
  // As TIMERUN_INFO::SetLoadTime.
  void SetLoadTime();
  // The stock is full at once.
  void SetReset();
  bool CheckIsFullTimes() const;
  // One charge back, up to the capacity.
  void AddTimes();
  // Uses one charge; its return queues behind the charges already missing.
  void Amortize();
  // Ticks until the next charge returns (or, with isAllTime, until the stock is full);
  // negative once that moment has passed.
  int64_t GetTimeOut(bool isAllTime);
  // Per-second step of the owner: when the next charge is due and the clock runs, one charge
  // comes back and callSetUi redraws.
  void CheckEndPerTimes(const std::function<void()>& callSetUi);

  LH_JSON_FIELDS(TIMERUN2_INFO, timeTick, timeSave, times, timesMax)
};

}  // namespace lanehold
