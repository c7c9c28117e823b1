#pragma once

#include <cstddef>
#include <string_view>

#include "battle/main_games_ctr.hpp"
#include "engine/color.hpp"
#include "progression/game_enums.hpp"
#include "ui/style/troop_figure.hpp"
#include "ui/style/ui_style.hpp"

namespace lanehold {

// How the army popups show a troop: the text colour of its rarity, the card behind its figure
// (the same hue, darker, so the figure stands out) and the figure itself.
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

// Shows the battle's skeleton of the troop's kind in the skin its name key stands for (the
// key of ArmyTroops::GetNameSkin); nothing without a battle controller to hold the figures.
inline void SetTroopFigure(TroopFigure& figure, ArmyTroopsType type, std::string_view skinKey) {
  const auto index = static_cast<size_t>(type);
  if (MainGamesCtr::ins == nullptr || type == ArmyTroopsType::None) {
    figure.Clear();
    return;
  }
  const CommonAssets& assets = MainGamesCtr::GetCommonAssets();
  const auto skin = assets.strNameSkinChar.find(skinKey);
  figure.Set(index < assets._sdaArmyTroops.size() ? assets._sdaArmyTroops[index] : nullptr,
             skin != assets.strNameSkinChar.end() ? std::string_view(skin->second) : skinKey);
}

}  // namespace lanehold
