#pragma once

#include <memory>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "progression/army/p_troops_info_ctr.hpp"
#include "ui/style/press_ring.hpp"
#include "ui/style/troop_figure.hpp"

namespace lanehold {

// The troop info popup on screen: opens and closes with PTroopsInfoCtr, which holds the
// troop and the rules of its two buttons. It shows the troop's figure on its rarity's card,
// its name, rarity, level and whether it serves in a slot, its attack and health now and
// one level ahead, the sale's payout and the level price. Level up answers on the press
// (not the release) with the button effect; both buttons play the button sound, a refused
// sale too. Redraws when the rules ask for it and, while open, when gold changes.
// Registers itself as PTroopsInfoPopup::ins.
class PTroopsInfoPopup final : public POPUP {
 public:
  // The controller must outlive the popup.
  PTroopsInfoPopup(lanehold::Engine& engine, lanehold::Widget& parent, PTroopsInfoCtr& ctr);
  ~PTroopsInfoPopup() override;

  static PTroopsInfoPopup* ins;
  // Redraws from the controller's troop; never changes data.
  void SetUi();
  void BtSell();
  void BtUpgrade();
  void BtBack() override;

  const lanehold::Widget& NameText() const { return *_txName; }
  const lanehold::Widget& RarityText() const { return *_txRarity; }
  const lanehold::Widget& LevelText() const { return *_txLevel; }
  const lanehold::Widget& ServingMark() const { return *_boxServing; }
  const lanehold::Widget& AttackText() const { return *_txAttack; }
  const lanehold::Widget& AttackNextText() const { return *_txAttackNext; }
  const lanehold::Widget& HealthText() const { return *_txHealth; }
  const lanehold::Widget& HealthNextText() const { return *_txHealthNext; }
  const lanehold::Widget& SellPriceText() const { return *_txSellPrice; }
  const lanehold::Widget& UpgradePriceText() const { return *_txUpgradePrice; }
  const lanehold::Widget& FigureBox() const { return *_boxFigure; }
  const TroopFigure& Figure() const { return *figure_; }
  lanehold::Widget& SellButton() const { return *_btSell; }
  lanehold::Widget& UpgradeButton() const { return *_btUpgrade; }
  // The press effect; null until the first level bought here.
  const lanehold::Widget* FxButton() const { return pressRing_.Effect(); }

 protected:
  void CallBackWhenShow() override;
  void CallBackWhenHiden() override;

 private:
  void PlayFxButton();

  PTroopsInfoCtr& ctr_;
  lanehold::Widget* _txName = nullptr;
  lanehold::Widget* _txRarity = nullptr;
  lanehold::Widget* _boxFigure = nullptr;
  std::unique_ptr<TroopFigure> figure_;
  lanehold::Widget* _boxServing = nullptr;
  lanehold::Widget* _txLevel = nullptr;
  lanehold::Widget* _txAttack = nullptr;
  lanehold::Widget* _txAttackNext = nullptr;
  lanehold::Widget* _txHealth = nullptr;
  lanehold::Widget* _txHealthNext = nullptr;
  lanehold::Widget* _btSell = nullptr;
  lanehold::Widget* _txSellPrice = nullptr;
  lanehold::Widget* _btUpgrade = nullptr;
  lanehold::Widget* _txUpgradePrice = nullptr;
  lanehold::Widget* _boxFxButton = nullptr;
  lanehold::PressRing pressRing_;
  lanehold::Subscription shown_;
  lanehold::Subscription refresh_;
  lanehold::Subscription currency_;
};

}  // namespace lanehold
