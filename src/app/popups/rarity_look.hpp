#pragma once

#include "engine/color.hpp"
#include "progression/game_enums.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

// The colours the army popups give a troop's rarity: the text colour of its name, and the
// card behind its figure (the same hue, darker, so the figure stands out).
inline lanehold::Color RarityColor(ArmyTroopsRarity rarity) {
  switch (rarity) {
    case ArmyTroopsRarity::Common:
      return UiStyle::Hex(0xc8d0dc);
    case ArmyTroopsRarity::Rare:
      return UiStyle::Hex(0x4fa3ff);
    case ArmyTroopsRarity::Epic:
      return UiStyle::Hex(0xb57bff);
    case ArmyTroopsRarity::Legendary:
      return UiStyle::Hex(0xffc533);
    case ArmyTroopsRarity::Mythical:
      return UiStyle::Hex(0xff5a4a);
  }
  return UiStyle::kText;
}

inline lanehold::Color RarityCardColor(ArmyTroopsRarity rarity) {
  const lanehold::Color c = RarityColor(rarity);
  return {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1};
}

}  // namespace lanehold
