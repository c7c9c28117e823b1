#pragma once

#include "progression/page_origin.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace GroupPageDatas {

// The prestige page: the run reset that raises the permanent gold income.
class PrestigePages : public PageOrigin {
 public:
  // Prestige level, counted and shown from 1.
  int Level = 1;
  // Permanent gold income multiplier.
  float Income = 1;

  // A level below 1 or an income below 1 or not a number (from a corrupt save) goes back to
  // the new player's value.
  void Ini() override;
  const UnlockConditions_0* GetUnlockConditions() const override;
  // Only the unlock raises the dot; a visit lowers it. Nothing while locked.
  void CheckShowRedNoti(bool isBtClick) override;

 protected:
  void CallBackWhenUnclok() override;

 public:
  LH_JSON_FIELDS(PrestigePages, IsUnlock, Level, Income)
};

}  // namespace GroupPageDatas

}  // namespace lanehold
