#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// Shared records that belong to no page: the daily gift.
class Commons {
 public:
  // The once-a-day gem gift.
  class DailyGifttManagers {
   public:
    static constexpr std::string_view kTxDayKey = "tx224";
    static constexpr std::string_view kTxDayFallback = "Day {0}";

    bool IsUnlock = false;
    bool IsShowRedNoti = false;
    // Gifts claimed so far.
    int DayClaim = 0;
    // Date-time ticks of the last claim.
    int64_t TickCheck = 0;

    // The start-up notice check.
    void ReIni() { CheckShowRedNoti(false); }
    // Opens once a whole day has passed since the first start, or at once with forceUnlock;
    // the opening raises the notice.
    void CheckSetUnlock(bool forceUnlock);
    // While open: raises the notice when a gift is waiting, lowers it on a press, and
    // redraws the shared widgets.
    void CheckShowRedNoti(bool isBtClick);
    // Pays the waiting gift as flying gems and counts it; nothing when none is waiting.
    void SetClaim();
    // The last claim fell on an earlier calendar day of the game clock than now; a player who
    // never claimed can claim at once.
    bool CheckIsCanClaim() const;
    // Midnight after the last claim: when the next gift becomes claimable.
    int64_t GetTimeNextClaim() const;
    // The waiting gift, or the one last taken when none waits (the first before any claim).
    int GetGem() const;
    // The language table's text of kTxDayKey filled with the day of the waiting gift, or of
    // the one last taken when none waits.
    std::string GetStringDay(std::string_view text = kTxDayFallback) const;

    LH_JSON_FIELDS(DailyGifttManagers, IsUnlock, IsShowRedNoti, DayClaim, TickCheck)
  };

  DailyGifttManagers DailyGiftManager;

  // Nothing to prepare; kept so that every holder of records has the same start-up calls.
  void Ini() {}
  // Runs after loading, before the pages re-initialise.
  void ReIni() { DailyGiftManager.ReIni(); }

  LH_JSON_FIELDS(Commons, DailyGiftManager)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
