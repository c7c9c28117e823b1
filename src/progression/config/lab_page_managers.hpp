#pragma once

#include <map>
#include <string>
#include <vector>

#include "progression/config/unlock_conditions_0.hpp"
#include "progression/game_enums.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// Lab page tuning: slot prices, the speed-up and the value curve of every research card.
class LabPageManagers {
 public:
  class Slots {
   public:
    int UnlockPrice = 0;

    int GetUnlockPrice() const { return UnlockPrice; }

    LH_JSON_FIELDS(Slots, UnlockPrice)
  };

  // One card: ValueY per level, capped at ValueMax.
  class Items {
   public:
    // Kept with the data; not read.
    float ValueX = 0;
    float ValueY = 0;
    float ValueMax = 0;

    // The last raw value computed, before the cap.
    float _result = 0;

    // ValueY × level kept within 0 … ValueMax; the raw product is remembered in _result.
    float GetValue(int level);
    // Research time in seconds at this level, at most two hours.
    int GetTime(int level) const;
    // Gem price of researching this level.
    float GetResearchPrice(int level, CardLabType cardType) const;
    // The last value computed went past the cap.
    bool CheckIsMax() const { return ValueMax < _result; }

    LH_JSON_FIELDS(Items, ValueX, ValueY, ValueMax)
  };

  UnlockConditions_0 PassStageToUnlock;
  // Gem price of one speed-up.
  int GemsToReduceTime = 0;
  // Minutes one speed-up removes.
  float ReduceTime = 0;
  std::vector<Slots> TotalSlot;
  // Keyed by card name ("GameSpeed", ...).
  std::map<std::string, Items> TotalCard;

  // The card's tuning; null when the configuration lacks it.
  Items* GetCard(CardLabType cardType);
  const Items* GetCard(CardLabType cardType) const;
  // The slot's tuning; null past the end of the list.
  const Slots* GetSlot(int idSlot) const;

  LH_JSON_FIELDS(LabPageManagers, PassStageToUnlock, GemsToReduceTime, ReduceTime, TotalSlot,
                 TotalCard)
};

}  // namespace ConfigDatas

}  // namespace lanehold
