#pragma once

#include "engine/draw_list.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// The game's pictures, drawn from shapes (the game ships no image files): currency icons,
// tab icons, feature buttons, lock and notice marks. Each fits the rectangle it is given
// (centred, keeping its proportions) and is multiplied by `alpha`.
enum class IconId {
  Gold,
  Gem,
  Coin,
  Lock,
  RedDot,
  Close,
  Settings,
  // Bottom tabs.
  TabStore,
  TabArmy,
  TabBattle,
  TabPrestige,
  TabLab,
  // Battle page feature buttons.
  PowerBooster,
  Leaderboard,
  Quest,
  GameSpeed,
  Pvp,
  DailyGift,
  // Battle upgrades.
  UpgradeAttack,
  UpgradeHealth,
  UpgradeRegeneration,
  UpgradeAttackSpeed,
  // Arrows for steppers, a tick for confirmations.
  ArrowLeft,
  ArrowRight,
  Tick,
  Star,
  // The play mark of a button that shows a rewarded advert.
  Advert,
  // Store offers: a few gems, a heap of gems, a pack chest, the gold income badges, an extra
  // troop slot, the daily calendar.
  GemPile,
  GemHeap,
  PackChest,
  IncomeX2,
  IncomeX3,
  IncomeX4,
  TroopSlot,
  DailyCalendar,
};

void PaintIcon(lanehold::DrawList& list, IconId icon, const lanehold::DrawRect& rect,
               float alpha = 1);

// The widget shows the icon, fitted into its rectangle.
void SetIcon(lanehold::Widget& w, IconId icon);

}  // namespace lanehold
