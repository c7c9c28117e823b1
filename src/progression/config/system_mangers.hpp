#pragma once

#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// System switches delivered with the configuration.
class SystemMangers {
 public:
  // Print the app lifecycle trace lines.
  bool IsShowLogView = false;
  // Auto-save period in minutes.
  float TimeAutoSaveGame = 0;
  bool IsShowInterstitialAd = false;

  LH_JSON_FIELDS(SystemMangers, IsShowLogView, TimeAutoSaveGame, IsShowInterstitialAd)
};

}  // namespace ConfigDatas

}  // namespace lanehold
