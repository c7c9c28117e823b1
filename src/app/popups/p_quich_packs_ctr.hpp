#pragma once

#include <array>

#include "app/popups/popup.hpp"
#include "engine/signal.hpp"
#include "progression/game_enums.hpp"
#include "progression/store/store_products.hpp"

namespace lanehold {

class StorePurchasesCtr;

// The quick offer of one pack: the box of the pack type it was opened with (the Master pack
// for UnstoppablePack, the Starter pack for StarterPack, the Legendary pack for ExpertPack;
// none for another value), with the pack's picture, description, gems and its buy button.
// A press on the button buys the pack through the purchase controller; the popup closes when
// that purchase succeeds, and stays (with the button usable again) when it is cancelled or
// fails. The descriptions follow every application of a language.
//
// The Starter pack is offered by itself once, when the Store page unlocks, unless it is
// owned already. Registers itself as PQuichPacksCtr::ins.
class PQuichPacksCtr final : public POPUP {
 public:
  static constexpr int kBoxCount = 3;

  // One pack's box.
  class Boxes {
   public:
    lanehold::Widget* _box = nullptr;
    lanehold::Widget* _txDescription = nullptr;
    lanehold::Widget* _txGem = nullptr;
    lanehold::Widget* _btBuy = nullptr;
    lanehold::Widget* _txPrice = nullptr;
    PackType _type = PackType::None;
    StoreProduct _product = StoreProduct::StarterPack;
  };

  PQuichPacksCtr(lanehold::Engine& engine, lanehold::Widget& parent);
  ~PQuichPacksCtr() override;

  static PQuichPacksCtr* ins;

  // Stores the pack type and opens (or closes).
  static void Show(bool isShow, PackType tp);
  // The descriptions in the current language.
  void SetTextDescriptions();
  // The shown box's price and button state.
  void SetUi();

  PackType Type() const { return _tp; }
  // The box of a pack type (1 to 3); null for another value.
  const Boxes* Box(PackType tp) const;

 protected:
  void CallBackWhenShow() override;

 private:
  void BtBuy(Boxes& box);

  std::array<Boxes, kBoxCount> _boxes;
  PackType _tp = PackType::None;
  lanehold::Subscription languageApplied_;
  lanehold::Subscription tabUnlocked_;
  lanehold::Subscription purchaseEnded_;
  StorePurchasesCtr* watched_ = nullptr;
};

}  // namespace lanehold
