#pragma once

#include "state/json_fields.hpp"

namespace lanehold {

// The profile sent with the leaderboard entries. It has no fields: its JSON form is {}.
class PROFILE_LEADBOARD {
 public:
  friend void to_json(lanehold::json::Json& j, const PROFILE_LEADBOARD&) {
    j = lanehold::json::Json::object();
  }
  friend void ReadFields(const lanehold::json::Json&, PROFILE_LEADBOARD&,
                         const lanehold::json::Where&) {}
};

}  // namespace lanehold
