#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/popups/popup.hpp"
#include "battle/countdowns.hpp"
#include "progression/army/army_pages.hpp"
#include "progression/game_enums.hpp"
#include "ui/style/troop_figure.hpp"

namespace lanehold {

// The summon reveal: one card per summoned troop (its rarity's card, its figure in its skin,
// its name and rarity), turned over one after another every kRevealSeconds of game time; the
// popup closes by itself kCloseSeconds after the last card. The back button, the backdrop and
// Esc close it at once, and closing always ends the reveal: no card turns and nothing closes
// it again afterwards. Troops summoned while it shows join the cards still to come; troops
// summoned while it closes open it again once it has closed. Registers itself as
// PShowSummonCtr::ins.
class PShowSummonCtr final : public POPUP {
 public:
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  static constexpr float kRevealSeconds = 0.2f;
  static constexpr float kCloseSeconds = 0.5f;
  // Cards per row.
  static constexpr int kColumns = 4;

  // What a card shows of its troop, copied when it is summoned.
  struct Card {
    ArmyTroopsType type = ArmyTroopsType::Swordman;
    ArmyTroopsRarity rarity = ArmyTroopsRarity::Common;
    std::string skin;
  };

  PShowSummonCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PShowSummonCtr() override;

  static PShowSummonCtr* ins;

  // Opens with the summoned troops (nulls are skipped), or closes.
  static void Show(bool isShow, const std::vector<ArmyTroops*>& army);
  // Lays out the cards of the troops to reveal, all still hidden.
  static void SetUi();
  static void AdHandle(bool check) { (void)check; }

  // The reveal step, run by the countdown.
  void SetCounter();
  void BtBack() override;

  const std::vector<Card>& Cards() const { return _army; }
  int CardCount() const { return static_cast<int>(_army.size()); }
  // The card widgets: [i] shows troop i once revealed.
  const lanehold::Widget& CardWidget(int i) const { return *_cards.at(static_cast<size_t>(i)); }
  const TroopFigure& CardFigure(int i) const { return *figures_.at(static_cast<size_t>(i)); }
  int RevealedCount() const;
  bool IsRevealing() const { return _countdown.IsRunning(); }

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  void Append(const std::vector<ArmyTroops*>& army);
  void Layout();
  void FillCard(int i);
  void StopReveal();
  lanehold::Widget& MakeCard(int i);

  std::vector<Card> _army;
  // Summoned while the popup was closing: shown once it has closed.
  std::vector<Card> pending_;
  std::vector<lanehold::Widget*> _cards;
  // The figure of each card, painted in its figure box.
  std::vector<std::unique_ptr<TroopFigure>> figures_;
  lanehold::Widget* _boxCards = nullptr;
  Countdowns _countdown;
  int _counter = 0;
};

}  // namespace lanehold
