#pragma once

#include "state/json_fields.hpp"

// A timed effect: for burning, the total damage over the burn and its length in seconds; for a
// slow, the amount taken away (a percentage above 1, else a fraction) and its length.
class Feature01_Effect {
 public:
  float ValueBase = 0;
  float DurationBase = 0;

  LH_JSON_FIELDS(Feature01_Effect, ValueBase, DurationBase)
};
