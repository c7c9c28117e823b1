#pragma once

#include <array>

#include "app/popups/popup.hpp"
#include "progression/game_enums.hpp"

namespace lanehold {

// The summon odds card: the draw weight of every rarity at a browsed summon level, with arrows
// to browse the levels 1 … 31 (0 … 30 counted from 0). Browsing never changes the real summon
// level. Registers itself as PSummonLevelCtr::ins.
class PSummonLevelCtr final : public POPUP {
 public:
  static constexpr int kRarityCount = 5;
  static constexpr int kLastLevel = 30;

  PSummonLevelCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PSummonLevelCtr() override;

  static PSummonLevelCtr* ins;

  // Opens (starting at the player's summon level) or closes the card.
  static void Show(bool isShow);
  void SetUi();
  // The arrows: one level down (left) or up.
  void SetChangeLevel(bool isLeftArrow);

  int BrowsedLevel() const { return _level; }
  const lanehold::Widget& LevelText() const { return *_txLevel; }
  const lanehold::Widget& RateText(ArmyTroopsRarity rarity) const {
    return *_txRate[static_cast<size_t>(rarity)];
  }
  lanehold::Widget& LeftArrow() const { return *_btLeft; }
  lanehold::Widget& RightArrow() const { return *_btRight; }

 protected:
  void CallBackWhenShow() override;

 private:
  // Redraws the level, the weights and the arrows for the browsed level.
  void SetText();

  int _level = 0;
  lanehold::Widget* _txLevel = nullptr;
  lanehold::Widget* _btLeft = nullptr;
  lanehold::Widget* _btRight = nullptr;
  std::array<lanehold::Widget*, kRarityCount> _txRate{};
};

}  // namespace lanehold
