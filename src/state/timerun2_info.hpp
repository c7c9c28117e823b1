#pragma once

#include <cstdint>

#include "state/json_fields.hpp"
#include "state/timerun_info.hpp"

// A stock of charges (free uses); each used charge comes back after a fixed time, one after
// the other. Stores the absolute tick at which the stock is full again.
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

  LH_JSON_FIELDS(TIMERUN2_INFO, timeTick, timeSave, times, timesMax)
};
