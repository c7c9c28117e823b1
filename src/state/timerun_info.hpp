#pragma once

#include <cstdint>

#include "state/json_fields.hpp"

// Unit of a countdown's length.
enum class TIMERUN_TYPE { AddSeconds = 0, AddMinutes = 1, AddHours = 2, AddDays = 3 };

// A countdown that survives restarts: it stores an absolute deadline of the game clock, so
// time keeps running while the app is closed.
class TIMERUN_INFO {
 public:
  // Deadline in game-clock ticks; 0 = never started.
  int64_t timeTick = 0;
  // A pending remaining time in seconds, turned into a deadline at the next setup.
  double timeSave = 0;

  // Set up again at every game start by the timer's owner, so never stored.
  int _maxTimer = 0;
  TIMERUN_TYPE _typeAddTime = TIMERUN_TYPE::AddMinutes;

  LH_JSON_FIELDS(TIMERUN_INFO, timeTick, timeSave)
};
