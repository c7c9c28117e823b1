#pragma once

#include "engine/color.hpp"

namespace lanehold {

// The look shared by every screen of the game: colours, text sizes, corners, and the bands
// of sorting orders the layers of the screen draw in. Pages, popups and effects take their
// values from here so that they match.
namespace UiStyle {

constexpr lanehold::Color Hex(unsigned rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          a};
}

// --- Colours ---
constexpr lanehold::Color kPanel = Hex(0x22304a);       // page and popup boxes
constexpr lanehold::Color kPanelLight = Hex(0x31456a);  // items inside a panel
constexpr lanehold::Color kPanelEdge = Hex(0x0f1726);   // outlines
constexpr lanehold::Color kBar = Hex(0x16202f);         // top and bottom bars
constexpr lanehold::Color kButton = Hex(0x4caf50);      // an enabled action button
constexpr lanehold::Color kButtonBlue = Hex(0x3b82d6);  // a neutral button
constexpr lanehold::Color kButtonOff = Hex(0x6b7280);   // a disabled button
constexpr lanehold::Color kText = Hex(0xffffff);
constexpr lanehold::Color kTextDim = Hex(0xb8c4d6);
constexpr lanehold::Color kGold = Hex(0xffc533);
constexpr lanehold::Color kGem = Hex(0x3fe0ff);
constexpr lanehold::Color kCoin = Hex(0xe0a060);
constexpr lanehold::Color kRed = Hex(0xff3b30);  // red notice dots, warnings
constexpr lanehold::Color kLock = Hex(0x9aa3b2);
constexpr lanehold::Color kBackdrop = Hex(0x000000);  // popup backdrop (alpha animated)
constexpr lanehold::Color kTextOutline = Hex(0x000000, 0.85f);

// --- Text sizes (canvas units; the canvas is 1080 wide) ---
constexpr float kTextSmall = 30;
constexpr float kTextNormal = 38;
constexpr float kTextLarge = 48;
constexpr float kTextTitle = 60;

constexpr float kCorner = 18;

// --- Sorting orders: what draws above what ---
// The battlefield: sky, ground, scenery, units, projectiles, world texts.
constexpr int kOrderWorldFirst = -20000;
constexpr int kOrderWorldLast = -1;
// Pages above the battlefield.
constexpr int kOrderPage = 10;
// The top bar's counters (100 unless a popup wants them above itself: 5500).
constexpr int kOrderTopBar = 100;
// Floating numbers from units and pickups flying from the battlefield.
constexpr int kOrderTextFxChar = 680;
constexpr int kOrderPickupChar = 1000;
// The bottom bar (the tab buttons draw at 4601, the selected one at 4603).
constexpr int kOrderBottomBar = 4600;
// Popups take 5111 to 5149 from the popup order counter.
constexpr int kOrderPopupBase = 5110;
constexpr int kOrderTopBarInPopup = 5500;
constexpr int kOrderPickupPopup = 6001;
// The page notice bubble and the quick notices.
constexpr int kOrderPageNotice = 6500;
constexpr int kOrderQuickNotice = 7000;
// The loading screen covers everything.
constexpr int kOrderLoading = 9000;

}  // namespace UiStyle

}  // namespace lanehold
