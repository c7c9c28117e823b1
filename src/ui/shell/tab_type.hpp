#pragma once

namespace lanehold {

// The bottom tabs. The tab buttons are listed in this order, so the button of a tab is at
// index TabType - 1 (Store 0 ... Lab 4).
enum class TabType : int {
  None = 0,
  StoreTab = 1,
  ArmyTab = 2,
  BattleTab = 3,
  PrestigeTab = 4,
  LabTab = 5
};

}  // namespace lanehold
