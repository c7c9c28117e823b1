#pragma once

#include <cstdint>

#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// Shared records that belong to no page: the daily gift.
class Commons {
 public:
  // The once-a-day gem gift.
  class DailyGifttManagers {
   public:
    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    // Gifts claimed so far.
    int DayClaim = 0;
    // Date-time ticks of the last claim.
    int64_t TickCheck = 0;

    LH_JSON_FIELDS(DailyGifttManagers, IsUnlock, IsShowRedNoti, DayClaim, TickCheck)
  };

  DailyGifttManagers DailyGiftManager;

  // Nothing to prepare; kept so that every holder of records has the same start-up calls.
  void Ini() {}
  // Runs after loading, before the pages re-initialise. The daily gift's notice check joins
  // here together with the gift's rules.
  void ReIni() {}

  LH_JSON_FIELDS(Commons, DailyGiftManager)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
