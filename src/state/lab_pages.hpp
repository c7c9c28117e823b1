#pragma once

#include <memory>
#include <vector>

#include "state/json_fields.hpp"
#include "state/page_origin.hpp"
#include "state/timerun_info.hpp"

namespace GroupPageDatas {

// The lab page: the research cards and the timed research slots.
class LabPages : public PageOrigin {
 public:
  class CardManagers {
   public:
    class Levels {
     public:
      // Card level, counted from 0.
      int Level = 0;

      LH_JSON_FIELDS(Levels, Level)
    };

    // One research card; its index is its CardLabType.
    class Cards {
     public:
      Levels Level;
      // A research of this card is running.
      bool IsActiveResearch = false;

      LH_JSON_FIELDS(Cards, Level, IsActiveResearch)
    };

    // Empty until the cards are loaded for the first time.
    std::vector<Cards> TotalCard;

    int _maxCard = 15;

    LH_JSON_FIELDS(CardManagers, TotalCard)
  };

  class SlotManagers {
   public:
    // One research slot.
    class Slots {
     public:
      // Bought.
      bool IsUnlock = false;
      // The researching card's type, -1 when empty.
      int IdCard = -1;
      // The research countdown.
      TIMERUN_INFO Time;

      LH_JSON_FIELDS(Slots, IsUnlock, IdCard, Time)
    };

    static constexpr int kSlotCount = 4;

    // Filled by a new game; null until then.
    std::vector<std::unique_ptr<Slots>> TotalSlot = std::vector<std::unique_ptr<Slots>>(kSlotCount);

    // The slot waiting for an advert speed-up.
    int _idTemp = 0;

    LH_JSON_FIELDS(SlotManagers, TotalSlot)
  };

  CardManagers CardManager;
  SlotManagers SlotManager;

  LH_JSON_FIELDS(LabPages, IsUnlock, CardManager, SlotManager)
};

}  // namespace GroupPageDatas
