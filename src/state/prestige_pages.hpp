#pragma once

#include "state/json_fields.hpp"
#include "state/page_origin.hpp"

namespace GroupPageDatas {

// The prestige page: the run reset that raises the permanent gold income.
class PrestigePages : public PageOrigin {
 public:
  // Prestige level, counted and shown from 1.
  int Level = 1;
  // Permanent gold income multiplier.
  float Income = 1;

  LH_JSON_FIELDS(PrestigePages, IsUnlock, Level, Income)
};

}  // namespace GroupPageDatas
